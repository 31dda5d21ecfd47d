/*
 * Tells Qt which families to try, in the listed order, when a font asked for by name is missing.
 */
#include "platform/fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

void install_font_substitutions() {
  // fontconfig already maps Arial and Times New Roman to Liberation.
  QFont::insertSubstitutions("MS Sans Serif", (QStringList() << "Liberation Sans"
                                                             << "DejaVu Sans"));
  QFont::insertSubstitutions("simhei", (QStringList() << "WenQuanYi Micro Hei"
                                                      << "AR PL UMing TW"));
  // The same two families as for simhei in the opposite order, so here AR PL UMing TW is preferred
  // and WenQuanYi Micro Hei is the fallback.
  QFont::insertSubstitutions(QStringLiteral("新細明體"), (QStringList() << "AR PL UMing TW"
                                                                        << "WenQuanYi Micro Hei"));
  QFont::insertSubstitutions("Lucida Sans Unicode", (QStringList() << "DejaVu Sans"
                                                                   << "WenQuanYi Micro Hei"));
}

}  // namespace platform
