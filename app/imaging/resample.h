#pragma once
// Resampling a picture to another size: how a recorded frame shrinks to the GIF's cells and
// a glyph to the pad. Plain pixels, no widget.

#include <QImage>

// Resamples source to target's size with the Mitchell filter (B = C = 1/3), in linear
// colour; source and target may be the same picture. A null source gives a white target.
void resample_picture(const QImage& source, QImage& target);

// Replaces destination by source resampled to destination's current size with the
// Mitchell filter (B = C = 1/3). A destination without size stays as it is.
void resize_picture(const QImage& source, QImage& destination);
