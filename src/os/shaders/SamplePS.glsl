#version 330 core
// The texel as it is (point sampling, wrap), from the 2D texture of unit 0 or, with
// TEXTURE_ARRAY, from a layer of the array texture of unit 1. A texel whose alpha is below one
// half is dropped, as alpha-to-coverage does on a single-sample target. The second output is the
// quad's blend factor (R x A, G x A, B x A, A) for the blend states that take it from the
// vertices. With PLAIN_ALPHA (the plain alpha state) nothing is dropped and there is no factor:
// texel alphas are 0 or 1, so blending by the texel's alpha gives what dropping gives.
uniform sampler2D spriteTexture;
uniform sampler2DArray spriteTextures;

flat in vec4 color;
in vec2 texCoord;
flat in int layer;

layout(location = 0, index = 0) out vec4 outColor;
#ifndef PLAIN_ALPHA
layout(location = 0, index = 1) out vec4 outFactor;
#endif

void main() {
#ifdef TEXTURE_ARRAY
  vec4 texel = texture(spriteTextures, vec3(texCoord, float(layer)));
#else
  vec4 texel = texture(spriteTexture, texCoord);
#endif
#ifndef PLAIN_ALPHA
  if (texel.a < 0.5) discard;
  outFactor = vec4(color.rgb * color.a, color.a);
#endif
  outColor = texel;
}
