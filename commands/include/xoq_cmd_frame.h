#ifndef XOQ_CMD_FRAME_H
#define XOQ_CMD_FRAME_H
// The writing side of the command channel's framing, shared by both programs: a message (an
// indented document, which ends in "}\n") goes out followed by one more newline, so that every
// message on the wire ends in "}\n\n".

#include <QByteArray>

class QIODevice;

class XoqCmdFrame {
  public:
    // Writes the message and its closing newline in one write call, so that no other write can
    // fall between them. False when the device took less than the whole frame.
    [[nodiscard]] static bool write(QIODevice *device, const QByteArray &message);
    // Whether a message may be framed: only one that ends in a newline closes with "}\n\n".
    // False with a warning otherwise.
    [[nodiscard]] static bool checkEnd(const QByteArray &message);
};

#endif
