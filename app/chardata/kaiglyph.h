#pragma once
// Kai glyph files: "hk_kai.dat" holds PNG pictures back to back; "hk_dict.dat" finds one by
// the character's UTF-8 bytes through 44-byte records, so that a character of either stroke
// database finds its glyph whether or not it has a Big5 or a GB form. A glyph is drawn for
// the 200-pixel character box.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

inline constexpr int kGlyphRecordSize = 44;

struct GlyphRecord {
  QByteArray glyph_key;     // character bytes, up to 21
  QByteArray glyph_size;    // decimal text, up to 10 digits
  QByteArray glyph_offset;  // decimal text, up to 10 digits
};

// The box a glyph is drawn for; a larger box gets it scaled.
inline constexpr int kGlyphBox = 200;

// The dictionary key of a text: the UTF-8 bytes of its first character (after blanks).
QByteArray glyph_key_of(const QString& text);

QByteArray encode_glyph_record(const GlyphRecord& record);
GlyphRecord decode_glyph_record(const char* bytes);  // kGlyphRecordSize bytes

// Looks the text up in program_dir's glyph files and sets picture to the glyph (its own
// size, 24 bits). False when there is no glyph; error is set when the files are damaged.
// A dictionary whose last record is cut short is still searched up to that record: the
// error names the damage even when an earlier record gives the glyph.
bool load_kai_glyph(const QString& program_dir, const QString& text, QImage& picture,
                    QString* error = nullptr);

// Loads the glyph and draws it centred on picture (clipped when larger).
bool draw_kai_glyph(const QString& program_dir, const QString& text, QImage& picture,
                    QString* error = nullptr);

// Makes picture a white width x height picture of 32-bit pixels, in its own memory when it
// already is one of that size whose pixels no other picture shares, anew otherwise.
void reuse_or_make_white(QImage& picture, int width, int height);

// Prepares the Kai picture of a character box: white, with the glyph centred when the
// trimmed text is not empty and a glyph exists. The glyph grows with the box: in a box of
// width W larger than kGlyphBox (a magnified pad) it is W / kGlyphBox times its own size,
// smoothly scaled. The picture is drawn over in place when
// reuse_or_make_white allows it.
bool draw_kai_background(const QString& program_dir, const QString& text, int box_width,
                         int box_height, QImage& glyph_picture, QString* error = nullptr);
