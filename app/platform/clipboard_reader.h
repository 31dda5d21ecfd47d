#pragma once
// Reads the text of the system clipboard without making the window wait for the program
// that holds it. Under X11 the text is asked for on a connection of our own and arrives
// later as an event; a holder that answers late, or never, cannot stall the window: an
// answer that has not come within the wait is dropped. A large text sent in pieces is read
// up to kMaxTextBytes, the same bound as the Wayland clipboard watch; only its beginning
// matters here. Text that this program holds, and every platform without an X server, is
// read through QClipboard at once.

#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class ClipboardReader : public QObject {
  Q_OBJECT

 public:
  // The longest time an answer is waited for, in ms; the window goes on meanwhile.
  static constexpr int kWaitMs = 150;
  // The longest time, in ms, that the pieces of a large text may take in all.
  static constexpr int kPiecesLimitMs = 1000;
  // How often, in ms, the holder is nudged while its answer or next piece is awaited (the
  // window touches a property of its own; see clipboard_reader.cpp).
  static constexpr int kNudgeMs = 20;
  // How much of a copied text is read at most: its first 1 MiB.
  static constexpr qsizetype kMaxTextBytes = 1 << 20;

  explicit ClipboardReader(QObject* parent = nullptr);
  ~ClipboardReader() override;

  // Asks for the clipboard's text. text_read follows when it is there: at once when it
  // needs no other program, otherwise from the event loop when the holder answers within
  // kWaitMs (a text in pieces: each piece within kWaitMs). A newer request replaces one still
  // waiting; a failed or late answer is dropped quietly.
  void request();

  // True when the text is asked for from other programs on a connection of our own.
  bool asks_other_programs() const;

  // True while a request waits for its answer or for the pieces of a large text.
  bool busy() const;

 signals:
  void text_read(const QString& text);

 private:
  struct X11;
  void read_events();
  std::unique_ptr<X11> x11_;
};

}  // namespace platform
