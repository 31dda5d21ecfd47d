/*
 * Wraps the platform's style in a proxy that answers two icon requests with small painted pixmaps
 * and leaves the rest to the base style. install_application_style hands the proxy to
 * QApplication.
 */
#include "platform/style.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QProxyStyle>

namespace platform {
namespace {

// A small double chevron, pointing right or down.
QIcon extension_arrow(bool horizontal) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(60, 60, 60), 1.5));
  // Two strokes five pixels apart: pointing right, their tips fall at (7, 8) and (12, 8), inside
  // the 16 by 16 pixmap.
  for (int offset : {3, 8}) {
    const QPolygon chevron =
        horizontal ? QPolygon{QPoint(offset, 4), QPoint(offset + 4, 8), QPoint(offset, 12)}
                   : QPolygon{QPoint(4, offset), QPoint(8, offset + 4), QPoint(12, offset)};
    painter.drawPolyline(chevron);
  }
  return QIcon(pixmap);
}

class ApplicationStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton) return extension_arrow(true);
    if (which == SP_ToolBarVerticalExtensionButton) return extension_arrow(false);
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

}  // namespace

void install_application_style() {
  // QApplication takes ownership of the style, so nothing here deletes it.
  QApplication::setStyle(new ApplicationStyle);
}

}  // namespace platform
