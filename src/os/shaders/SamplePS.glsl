#version 330 core
// The texel as it is (point sampling, wrap). A texel whose alpha is below one half is dropped,
// as alpha-to-coverage does on a single-sample target. The second output is the quad's blend
// factor (R x A, G x A, B x A, A), used by the blend states that take it from the vertices.
uniform sampler2D spriteTexture;
uniform sampler2DArray smallTextures;

flat in vec4 color;
in vec2 texCoord;
flat in int layer;

layout(location = 0, index = 0) out vec4 outColor;
layout(location = 0, index = 1) out vec4 outFactor;

void main() {
  vec4 texel = layer >= 0 ? texture(smallTextures, vec3(texCoord, float(layer)))
                          : texture(spriteTexture, texCoord);
  if (texel.a < 0.5) discard;
  outColor = texel;
  outFactor = vec4(color.rgb * color.a, color.a);
}
