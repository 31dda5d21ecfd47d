// View → Kai Model: a printed regular-script (Kai) glyph of the character under the model
// hand, for every character that comes from a stroke database, so that a learner can
// compare the two. Like the other display switches of the View menu it lasts until the
// program ends. A character whose settings file decides about its own Kai background keeps
// that choice.

#include "chardata/kaiglyph.h"
#include "shell/mainwindow.h"
#include "shell/pad_background.h"

#include <QAction>
#include <QMenu>

void TForm1::build_kai_menu() {
  kai_model_entry = new QAction(QStringLiteral("楷書範本"), this);
  kai_model_entry->setObjectName("kaimodel1");
  kai_model_entry->setCheckable(true);
  kai_model_entry->setChecked(kai_model_on);
  // With the other switches of the pad, after the flash bar.
  const QList<QAction*> entries = N1->actions();
  const qsizetype after = entries.indexOf(N20);
  N1->insertAction(after >= 0 && after + 1 < entries.size() ? entries[after + 1] : nullptr,
                   kai_model_entry);
  connect(kai_model_entry, &QAction::triggered, this, [this] { kai_model_click(); });
}

void TForm1::apply_kai_texts() {
  if (kai_model_entry) kai_model_entry->setText(get_lang_text(QStringLiteral("0798")));
}

void TForm1::kai_model_click() {
  kai_model_on = !kai_model_on;
  kai_model_entry->setChecked(kai_model_on);
  if (!pad_player) return;
  apply_kai_model();
  redraw_pad_background(*pad_player);
  practice_redraw();
}

void TForm1::apply_kai_model() {
  if (!pad_player || glyph_from_settings_file_) return;
  const QString text = kai_model_on ? shown_character() : QString();
  QString error;
  pad_player->show_glyph = true;
  draw_kai_background(program_dir, text, pad_player->box_width, pad_player->box_height,
                      pad_player->glyph_picture, &error);
  if (!error.isEmpty()) show_error(error);
}
