/*
 * Copies a picture record into one sprite and queues it, with scale and blend set after
 * PlainSprite has filled the rest.
 */
#include "scenes/scene_picture.h"

#include "game/game.h"
#include "platform/renderer.h"
#include "platform/sprite_params.h"

void QueueScenePicture(const ScenePicture& p) {
  // The screen rectangle goes in before the source rectangle, the reverse of their order in
  // ScenePicture.
  SpriteParams s = PlainSprite(p.texture, p.x, p.y, p.width, p.height, p.srcX, p.srcY, p.srcWidth,
                               p.srcHeight, p.color);
  s.scaleX = p.scaleX;
  s.scaleY = p.scaleY;
  s.blend = p.blend;
  g_game->graphics->QueueSprite(s);
}
