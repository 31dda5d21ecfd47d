#pragma once
// What a switch of the pad's background (the grid, the Kai model) asks of the pad: a play
// under way starts again over the new background; otherwise the still view is drawn anew.

class TAnimationPlayer;

void redraw_pad_background(TAnimationPlayer& pad);
