// The readings of the shown character: the reading line under the pad with its full text in
// the tooltip, the View choice of pinyin, zhuyin, jyutping or none (kept in reading.cfg),
// and the pop-up entries that show the character's traditional or simplified form.

#include "chardata/entry_names.h"
#include "shell/mainwindow.h"

#include "chardata/strokedb.h"
#include "platform/codepage.h"
#include "settings/reading_choice.h"
#include "shell/intake.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>

namespace {

constexpr int kReadingLineHeight = 16;
constexpr int kReadingGap = 1;  // between the pad and the line

}  // namespace

void TForm1::build_reading_menus() {
  // The pad is rarely the active window (the user copies in other programs): the reading
  // line's tooltip, like the buttons' hints, shows all the same.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  reading_menu = new QMenu(QStringLiteral("讀音"), this);
  reading_menu->setObjectName("reading1");
  N1->insertMenu(N39, reading_menu);
  auto* group = new QActionGroup(this);
  const std::pair<QAction**, std::pair<const char*, ReadingKind>> entries[] = {
      {&pinyin_entry, {"pinyin1", ReadingKind::kPinyin}},
      {&zhuyin_entry, {"zhuyin1", ReadingKind::kZhuyin}},
      {&jyutping_entry, {"jyutping1", ReadingKind::kJyutping}},
      {&no_reading_entry, {"noreading1", ReadingKind::kNone}},
  };
  for (const auto& [field, row] : entries) {
    QAction* entry = reading_menu->addAction(QString::fromLatin1(row.first));
    entry->setObjectName(QString::fromLatin1(row.first));
    entry->setCheckable(true);
    group->addAction(entry);
    const ReadingKind kind = row.second;
    connect(entry, &QAction::triggered, this, [this, kind] { choose_reading(kind); });
    *field = entry;
  }
}

void TForm1::apply_reading_texts() {
  if (!reading_menu) return;
  reading_menu->setTitle(get_lang_text("0800"));
  pinyin_entry->setText(get_lang_text("0801"));
  zhuyin_entry->setText(get_lang_text("0802"));
  jyutping_entry->setText(get_lang_text("0803"));
  no_reading_entry->setText(get_lang_text("0804"));
  // Without a choice of the user's the reading follows the language just chosen.
  const ReadingKind kind = reading_kind();
  pinyin_entry->setChecked(kind == ReadingKind::kPinyin);
  zhuyin_entry->setChecked(kind == ReadingKind::kZhuyin);
  jyutping_entry->setChecked(kind == ReadingKind::kJyutping);
  no_reading_entry->setChecked(kind == ReadingKind::kNone);
  update_reading_line();
}

void TForm1::read_reading_settings() {
  reading_line_waits_ = true;
  const ReadingChoiceRead read = read_reading_choice(reading_settings_path());
  chosen_reading = read.kind;
  if (!read.error.isEmpty()) dialogs().error(damaged_file_text(read.error));
}

const ReadingsTable* TForm1::readings_table() const {
  if (!readings) {
    readings = ReadingsTable::open(program_dir, &readings_error);
    // A missing file is said too (on the reading line): without it no reading is shown.
    const QString readings_path = QDir(program_dir).filePath(QLatin1String(kReadingsFileName));
    if (readings_error.isEmpty() && !QFileInfo::exists(readings_path))
      readings_error = QStringLiteral("%1: not found").arg(readings_path);
  }
  return readings.get();
}

ReadingKind TForm1::reading_kind() const {
  return chosen_reading ? *chosen_reading : default_reading_for_language(lang_file);
}

void TForm1::choose_reading(ReadingKind kind) {
  chosen_reading = kind;
  const QString error = write_reading_choice(reading_settings_path(), kind);
  if (!error.isEmpty()) dialogs().error(error);
  apply_reading_texts();
}

QString TForm1::shown_character() const {
  return character_of_form(current_zi_unicode);
}

int TForm1::reading_line_height() const {
  return reading_kind() == ReadingKind::kNone ? 0 : kReadingLineHeight + kReadingGap;
}

void TForm1::update_reading_line() {
  if (!pad_player || !Panel1) return;
  QWidget* client = centralWidget();
  if (!reading_label) {
    reading_label = new QLabel(client);
    reading_label->setObjectName("readingline1");
    // DejaVu Sans first: it has the pinyin letters and zhuyin's tone marks (ˊˇˋ˙), which the
    // CJK sans face lacks; zhuyin and the characters come from the CJK face.
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("simhei")});
    reading_label->setFont(font);
    reading_label->setTextFormat(Qt::PlainText);
    // Light on the window's teal, like the panel's outline.
    QPalette palette = reading_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    reading_label->setPalette(palette);
    reading_label->installEventFilter(this);
  }
  // The layout grows or shrinks by the line's height when the choice turns it on or off.
  const int height = reading_line_height();
  if (height != reading_line_applied) {
    const int change = height - reading_line_applied;
    reading_line_applied = height;
    Panel1->move(Panel1->x(), Panel1->y() + change);
    size_window_to_client(QSize(client->width(), client->height() + change));
  }
  if (height == 0) {
    reading_label->hide();
    return;
  }
  reading_label->setGeometry(pad_player->x(), pad_player->y() + pad_player->height() + kReadingGap,
                             pad_player->width(), kReadingLineHeight);

  QString line, tip;
  if (reading_line_waits_ && window_size_deferred_) {
    // At start-up: filled once the window has been drawn (eventFilter).
    reading_label->clear();
    reading_label->setToolTip({});
    reading_label->show();
    return;
  }
  reading_line_waits_ = false;
  const ReadingsTable* table = readings_table();
  if (!readings_error.isEmpty()) {
    line = tip = get_lang_text("0808").arg(readings_error);
  } else if (table) {
    const QString c = shown_character();
    const CharacterReadings r = table->lookup(c);
    line = reading_line(r, reading_kind());
    if (!r.empty()) {
      QStringList rows{c};
      const std::pair<const char*, ReadingKind> kinds[] = {{"0801", ReadingKind::kPinyin},
                                                           {"0802", ReadingKind::kZhuyin},
                                                           {"0803", ReadingKind::kJyutping}};
      for (const auto& [id, kind] : kinds) {
        const QString sounds = readings_of_kind(r, kind);
        if (!sounds.isEmpty()) rows << get_lang_text("0812").arg(get_lang_text(id), sounds);
      }
      if (!r.definition.isEmpty()) rows << get_lang_text("0809").arg(r.definition);
      if (r.total_strokes > 0)
        rows << lang_text_or(QLatin1String(r.total_strokes == 1 ? "0813" : "0807"),
                             get_lang_text("0807"))
                    .arg(r.total_strokes);
      if (!r.traditional.isEmpty()) rows << get_lang_text("0810").arg(r.traditional);
      if (!r.simplified.isEmpty()) rows << get_lang_text("0811").arg(r.simplified);
      tip = rows.join(u'\n');
    }
  }
  reading_label->setText(
      QFontMetrics(reading_label->font()).elidedText(line, Qt::ElideRight, reading_label->width()));
  reading_label->setToolTip(tip);
  reading_label->show();
}

QStringList TForm1::other_forms(bool traditional) const {
  QStringList found;
  const ReadingsTable* table = readings_table();
  if (!table) return found;
  const CharacterReadings r = table->lookup(shown_character());
  const QString forms = traditional ? r.traditional : r.simplified;
  for (char32_t cp : forms.toUcs4()) {
    const QString form = QString::fromUcs4(&cp, 1);
    const IntakeChoice choice = choose_database_form(
        first_character(form), encoding_mode, autodetect_encoding, platform::system_code_page(),
        [this](const QByteArray& key, int mode) { return character_store().knows(key, mode); });
    if (choice.found) found << form;
  }
  return found;
}

void TForm1::update_variant_entries() {
  for (QAction* entry : variant_entries) delete entry;
  variant_entries.clear();
  for (bool traditional : {true, false}) {
    const QStringList forms = other_forms(traditional);
    for (const QString& form : forms) {
      QString text = get_lang_text(traditional ? "0805" : "0806");
      if (forms.size() > 1) text += u' ' + form;  // which of them
      auto* entry = new QAction(text, PopupMenu1);
      entry->setObjectName(traditional ? "traditionalform1" : "simplifiedform1");
      entry->setData(form);
      connect(entry, &QAction::triggered, this,
              [this, form] { receive_text(form, TextSource::kClipboard); });
      PopupMenu1->insertAction(find_entry, entry);
      variant_entries.push_back(entry);
    }
  }
}

QString TForm1::character_heading() const {
  const QString c = shown_character();
  const ReadingsTable* table = c.isEmpty() ? nullptr : readings_table();
  if (!table) return c;
  const QString line = reading_line(table->lookup(c), reading_kind());
  return line.isEmpty() ? c : c + u' ' + line;
}
