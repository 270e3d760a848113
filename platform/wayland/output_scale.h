#pragma once
// The scale a Wayland client paints at on an output: the output's scale
// fitted as every backend's monitors are (FittingScale: at most kMaxScale,
// a cell never larger than the output), so that an output claiming scale 8
// or more asks for no buffer larger than scale 4 makes; the compositor
// enlarges the rest of the way.

namespace zelvar::platform {

// `output_scale` as the output reports it; its size in logical pixels
// (0 while unknown). A scale that does not fit whole is 1: a buffer at
// scale s is the logical size times s, so a fitted scale smaller than the
// output's would not cover it in whole cells.
int BufferScale(int output_scale, int logical_width, int logical_height);

}  // namespace zelvar::platform
