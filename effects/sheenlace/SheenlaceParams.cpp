/*
 * Lays out the controls of the effect as a constant table, one row per parameter in index order.
 * Index 0 has no row, so the row marked 1 is element 0 and the array is one shorter than the
 * parameter count. Position is what ties a row to its readers: the greying rules use bare row
 * numbers and loop over neighbouring rows, and the render fetches values by index. A row that is
 * added, removed or moved therefore needs those places changed too. Groups nest by order alone: 30
 * to 40 lie inside 20 to 41, and each start needs its end.
 */
#include "SheenlaceParams.h"

namespace {

// "Mask color" is registered with an alpha byte of 2, the other colour with 0.
constexpr TParamSpec WithAlpha(TParamSpec row, unsigned char alpha) {
  // The row comes in by value, so the change is made to a copy and the finished row is returned
  // for the table. Only the alpha byte differs from what ColorParam built; red, green and blue
  // stay as given. The render reads just those three channels of the mask colour, through
  // ParamColor, so this byte plays no part in the colour it passes to the mask.
  row.color.alpha = alpha;
  return row;
}

// The first string serves the halo popup, row 31, and the second the blink popup, row 34. Choices
// are separated by bars and counted from 1, so "Star" is 4 and "Blink" is 3. "None" has to stay
// first: the greying rules take any value above 1 as an element that is switched on. A new name
// put in the middle would shift the numbers after it, and with them the types that the render
// stores in _AddGaloType and _AddRingType.
constexpr const char* kElementChoices[] = {"None|Simple|Normal|Star|Random", "None|Ring|Blink|Rainbow|Random"};

}  // namespace

// The record is zeroed before each custom control (1, 19) and before the row
// after each (2, 20): a custom control leaves PF_PUI_CONTROL and its size in
// the record, which would otherwise turn the next row into a custom control
// too. No other row inherits a field the host reads for its type: groups
// carry a name alone, and every other type writes all of its own fields.
const TParamSpec kSheenlaceParams[kSheenlaceParamCount - 1] = {
    /*  1 */ NoDataParam("Information", 225, 100).Cleared(),
    /*  2 */ FixSliderParam("Highlights density", 0, 100, 0, 100, 50).Cleared(),
    /*  3 */ GroupStartParam("Mask"),
    /*  4 */ CheckboxParam("Show mask", false),
    /*  5 */ FixSliderParam("Mask fade", 0, 1000, 0, 150, 25),
    /*  6 */ PopupParam("Mask type", 5, 2, "Whole|Color|Lighting|HLS Range|Contour"),
    /*  7 */ WithAlpha(ColorParam("Mask color", 255, 255, 255), 2),
    /*  8 */ FixSliderParam("Color tension", 0, 1000, 0, 150, 25),
    /*  9 */ FixSliderParam("Hue tension", 0, 1000, 0, 150, 25),
    /* 10 */ FixSliderParam("Lighting tension", 0, 1000, 0, 150, 25),
    /* 11 */ FixSliderParam("Saturation tension", 0, 1000, 0, 150, 25),
    /* 12 */ FixSliderParam("Hue minimum", 0, 1000, 0, 100, 80),
    /* 13 */ FixSliderParam("Hue maximum", 0, 1000, 0, 100, 100),
    /* 14 */ FixSliderParam("Lighting minimum", 0, 1000, 0, 100, 80),
    /* 15 */ FixSliderParam("Lighting maximum", 0, 1000, 0, 100, 100),
    /* 16 */ FixSliderParam("Saturation minimum", 0, 1000, 0, 100, 80),
    /* 17 */ FixSliderParam("Saturation maximum", 0, 1000, 0, 100, 100),
    /* 18 */ GroupEndParam(),
    /* 19 */ NoDataParam("HighLights presets", 225, 75).Cleared(),
    /* 20 */ GroupStartParam("HighLights geometry").Cleared(),
    /* 21 */ PopupParam("Type of highlights", 11, 1,
                        "Type1|Type2|Type3|Type4|Type5|Type 6|Type 7|Type glow1|Type glow2|Type blics|Random"),
    /* 22 */ FixSliderParam("Size of highlights", 0, 1000, 0, 150, 18),
    /* 23 */ CheckboxParam("Size depend on source", false),
    /* 24 */ FixSliderParam("Size dispersion", 0, 1000, 0, 150, 5),
    /* 25 */ FixSliderParam("Width of highlights", 0, 1000, 0, 150, 50),
    /* 26 */ SliderParam("Rays of highlights", 0, 1000, 0, 25, 7),
    /* 27 */ FixSliderParam("Rays count dispersion", 0, 1000, 0, 150, 0),
    /* 28 */ AngleParam("Angle of highlights", 30),
    /* 29 */ FixSliderParam("Angle dispersion", 0, 1000, 0, 150, 5),
    /* 30 */ GroupStartParam("Additional elements"),
    /* 31 */ PopupParam("Type of halo", 6, 1, kElementChoices[0]),  // six choices for five names
    /* 32 */ FixSliderParam("Volume of halo", 0, 1000, 0, 150, 75),
    /* 33 */ FixSliderParam("Size of halo", 0, 1000, 0, 100, 50),
    /* 34 */ PopupParam("Type of blink", 6, 1, kElementChoices[1]),
    /* 35 */ FixSliderParam("Volume of blink", 0, 1000, 0, 150, 75),
    /* 36 */ FixSliderParam("Size of blink", 0, 1000, 0, 100, 50),
    /* 37 */ FixSliderParam("Volume dispersion of elements", 0, 1000, 0, 100, 25),
    /* 38 */ FixSliderParam("Size dispersion of elements", 0, 1000, 0, 100, 25),
    /* 39 */ FixSliderParam("Color dispersion of elements", 0, 1000, 0, 100, 25),
    /* 40 */ GroupEndParam(),
    /* 41 */ GroupEndParam(),
    /* 42 */ GroupStartParam("HighLights color"),
    /* 43 */ FixSliderParam("Value of highlights", -1000, 1000, 0, 150, 50),
    /* 44 */ FixSliderParam("Value dispersion", 0, 1000, 0, 100, 15),
    /* 45 */ PopupParam("Color schema", 2, 1, "Solid|Source"),
    /* 46 */ FixSliderParam("Color dispersion", 0, 1000, 0, 100, 15),
    /* 47 */ FixSliderParam("Color rainbow", -10000, 10000, -350, 350, -60),
    /* 48 */ FixSliderParam("Colority", 0, 1000, 0, 250, 100),
    /* 49 */ ColorParam("Color", 255, 255, 255),
    /* 50 */ GroupEndParam(),
    /* 51 */ GroupStartParam("Jitters"),
    /* 52 */ SliderParam("Random seed", 0, 1000, 0, 100, 0),
    /* 53 */ PopupParam("Place jitter", 5, 3, "None|Moving|Swing1|Swing2|Rotate"),
    /* 54 */ FixSliderParam("Place amplitude jitter", -1000, 1000, -100, 100, 0),
    /* 55 */ FixSliderParam("Place frequency jitter", -1000, 1000, 0, 100, 15),
    /* 56 */ FixSliderParam("Size amplitude jitter", -1000, 1000, 0, 100, 0),
    /* 57 */ FixSliderParam("Size frequency jitter", -1000, 1000, 0, 100, 15),
    /* 58 */ PopupParam("Angle jitter", 3, 2, "None|Swing|Rotate"),
    /* 59 */ FixSliderParam("Angle amplitude jitter", -1000, 1000, -100, 100, 0),
    /* 60 */ FixSliderParam("Angle frequency jitter", -1000, 1000, 0, 100, 15),
    /* 61 */ FixSliderParam("Value amplitude jitter", -1000, 1000, 0, 100, 0),
    /* 62 */ FixSliderParam("Value frequency jitter", -1000, 1000, 0, 100, 15),
    /* 63 */ FixSliderParam("Color amplitude jitter", -1000, 1000, 0, 100, 0),
    /* 64 */ FixSliderParam("Color frequency jitter", -1000, 1000, 0, 100, 15),
    /* 65 */ GroupEndParam(),
    /* 66 */ PopupParam("Highlights add mode", 3, 2, "Mode#1|Mode#2|Mode#3"),
    /* 67 */ PopupParam("Mix with original", 3, 3, "Replace|Normal|Add"),
};
