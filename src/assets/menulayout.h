// The menu's layout, shared by the menu that shows it and the generator that
// draws its pictures: the files, the items and boxes in their order, the
// pointer's size and places, the boxes' sizes.
#pragma once

namespace bombmaze {

// The menu's picture files, each in the CEL layout.
constexpr const char MENU_CEL[] = "menu.cel";      // the menu screen, 320 x 200
constexpr const char INTRO_CEL[] = "intro.cel";    // the intro picture, 320 x 200
constexpr const char PTR_CEL[] = "ptr.cel";        // the pointer, PTR_W x PTR_H
constexpr const char MBOXES_CEL[] = "mboxes.cel";  // the boxes as a strip, in box order

// The items, top to bottom, as the pointer's position counts them.
enum { ITEM_NEW, ITEM_LOAD, ITEM_SAVE, ITEM_CUSTOM, ITEM_QUIT, ITEM_COUNT };
// The message boxes, in the order of their pictures.
enum { BOX_SAVED, BOX_NOCUSTOM, BOX_NOLOAD, BOX_COUNT };

constexpr int PTR_W = 21;  // the pointer's width
constexpr int PTR_H = 13;  // and height
// Top-left corner of the pointer at each item; the item's label starts to its right.
constexpr int ppos[ITEM_COUNT][2] = {{64, 68}, {64, 86}, {64, 105}, {64, 123}, {64, 142}};
// Width and height of each box; the menu shows a box centred on the screen.
constexpr int mboxsize[BOX_COUNT][2] = {{122, 14}, {216, 16}, {276, 16}};

}  // namespace bombmaze
