// Shared pieces of the text windows: the glyph textures of the typewriter, system strings and
// the two kinds of fixed text (window text from the text pages, ASCII text from slot 6).
#pragma once
#include <cstdint>
#include <string_view>

#include "game/state_records.h"

class System;

inline constexpr int32_t kFirstTypewriterGlyph = 528;  // unit k of a page: slot 528 + k
inline constexpr int32_t kLastTypewriterGlyph = 1327;
// The first units of every talk and description entry are never shown: a page starts at unit 6.
inline constexpr int32_t kTextPageStart = 6;

// The glyph size of a typewriter unit by System.fontChoice, and the face the field uses.
struct TypewriterFont {
  int32_t height, width, face;
};
TypewriterFont TypewriterFontFor(int32_t choice);

// The talk message that says the bag cannot hold more (system string 19, as the shop says it),
// under the speaker line of a talk message; PrepareBagFullPage sets it before it is shown.
inline constexpr int32_t kBagFullMessage = -2;
void PrepareBagFullPage(const MapSceneEntity& m, int32_t speakerMessage);

// The page of the current description (kind 0 item, 1 magic), or null outside the list.
const char16_t* DescriptionPage(const MapSceneEntity& m, int32_t kind);

// System string k (0..118), without its line end.
std::u16string_view SystemString(const MapSceneEntity& m, int32_t k);
// Item id's name.
std::u16string_view ItemName(const MapSceneEntity& m, int32_t id);
// Character id's name.
std::u16string_view CharacterName(const MapSceneEntity& m, int32_t id);

// Window text: one 25 x 25 text-page cell a unit, 20 pixels apart.
void DrawWindowText(std::u16string_view text, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF);
// ASCII text: 16 x 32 cells of texture 6, 10 pixels apart; a unit's low byte picks its cell.
void DrawAsciiText(std::string_view text, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF);
void DrawAsciiText(std::u16string_view text, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF);

// The talk window sits at the top of the view while the player's figure is low on the screen.
bool TalkWindowAtTop(const MapSceneEntity& m, const System& s);

// Releases the typewriter's glyph textures (slots 528..1327).
void ReleaseTypewriterGlyphs();
