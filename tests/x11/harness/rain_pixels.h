#pragma once
// What a screenshot tells of the rain. Hosts and tests paint their own
// windows white or grey, and white has a green channel too, so rain is a
// pixel with green and nothing else.

#include "platform/image.h"

namespace zelvar::xtest {

// Some pixel is pure green: the rain has drawn at least one glyph.
bool AnyRain(const platform::Image& image);

// Every pixel is black or pure green: nothing but the rain is in the picture.
bool OnlyBlackAndGreen(const platform::Image& image);

}  // namespace zelvar::xtest
