#version 330 core
// Sprite vertices: clip-space position, quad colour, texture coordinates and the array layer of
// the quad's texture.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in int inLayer;

flat out vec4 color;
out vec2 texCoord;
flat out int layer;

void main() {
  gl_Position = vec4(inPosition, 1.0);
  color = inColor;
  texCoord = inTexCoord;
  layer = inLayer;
}
