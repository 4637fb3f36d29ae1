#ifndef XOQ_CMD_FRAME_H
#define XOQ_CMD_FRAME_H
// The writing side of the command channel's framing, shared by both programs: a message (an
// indented document, which ends in "}\n") goes out followed by one more newline, so that every
// message on the wire ends in "}\n\n".

#include <QByteArray>

class QIODevice;
class QLocalSocket;
class XoqCmdFile;

class XoqCmdFrame {
  public:
    // Writes the message and its closing newline in one write call, so that no other write can
    // fall between them. False when the device took less than the whole frame.
    [[nodiscard]] static bool write(QIODevice *device, const QByteArray &message);
    // The same frame with an open file passed beside it. The file rides on the frame's last byte,
    // and a reader of a Unix socket is handed a passed file with the read that ends at that byte:
    // so it comes with the very read that completes its message. Whatever the socket still held
    // unsent goes out first. False when the frame did not go out whole.
    [[nodiscard]] static bool writeWithFile(QLocalSocket *socket, const QByteArray &message,
                                            const XoqCmdFile &file);
    // One byte with the descriptor fd passed beside it, on the connected Unix socket, waiting a
    // little for room when the socket has none. False when it did not go.
    [[nodiscard]] static bool sendByteWithFile(int socket, char byte, int fd);
    // Whether a message may be framed: only one that ends in a newline closes with "}\n\n".
    // False with a warning otherwise.
    [[nodiscard]] static bool checkEnd(const QByteArray &message);
};

#endif
