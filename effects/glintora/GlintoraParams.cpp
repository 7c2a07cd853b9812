#include "GlintoraParams.h"

// The record is zeroed before the banner (1), before "Position" (3), the row
// after the last custom control, which would otherwise inherit
// PF_PUI_CONTROL and the browser's size, and before "Mix with original"
// (16), which would otherwise inherit the flags 1 of "Cut alpha". The
// browser (2) writes every field the banner left in the record.
const TParamSpec kGlintoraParams[kGlintoraParamCount - 1] = {
    /*  1 */ NoDataParam("Information", 225, 100).Cleared(),
    /*  2 */ NoDataParam("Blick presets", 225, 75),
    /*  3 */ PointParam("Position", 50, 50).Cleared(),
    /*  4 */ PopupParam("Type of blink", 11, 3,
                        "Type1|Type2|Type3|Cross 1|Cross 2|Cross 3|Custom1|Custom2|Custom 3|Round|Arch"),
    /*  5 */ FixSliderParam("Size", 0, 1000, 0, 150, 50),
    /*  6 */ FixSliderParam("Size 2", 0, 1000, 10, 150, 50),
    /*  7 */ FixSliderParam("Width", 0, 1000, 0, 150, 50),
    /*  8 */ SliderParam("Custom rays count", 1, 1000, 2, 25, 5),
    /*  9 */ FixSliderParam("Dispersion", 0, 1000, 0, 150, 0),
    /* 10 */ AngleParam("Angle", 15),
    /* 11 */ FixSliderParam("Value", 0, 1000, 0, 150, 60),
    /* 12 */ ColorParam("Color", 255, 255, 255),
    /* 13 */ FixSliderParam("Rainbow", -1000, 1000, -150, 150, 50),
    /* 14 */ PopupParam("Highlight add mode", 3, 2, "Mode#1|Mode#2|Mode#3"),
    /* 15 */ CheckboxParam("Cut alpha", true).WithFlags(1),
    /* 16 */ PopupParam("Mix with original", 3, 3, "Replace|Normal|Add").Cleared(),
};
