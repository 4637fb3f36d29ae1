#ifndef XOQ_CMD_CUTTER_H
#define XOQ_CMD_CUTTER_H
// Cuts the byte stream of a command connection back into messages. A message is one JSON
// document whose first "{" starts a line, ended by "}\n\n"; the indented form never holds that
// sequence, nor a "{" at the start of any other line, so a cutter can also step over bytes that
// are no message (an HTTP request on the port, the tail of a message it had to drop).

#include <QByteArray>

class XoqCmdCutter {
  public:
    // The most bytes one message may take; longer ones are dropped with a warning. Lists of
    // servers and news run far past a few kilobytes.
    static constexpr int kDefaultMaxMessage = 4 * 1024 * 1024;

    explicit XoqCmdCutter(int maxMessage = kDefaultMaxMessage);

    // Adds received bytes.
    void append(const QByteArray &bytes);
    // Takes the next complete message (through its final "}\n") into *message; false when none is
    // complete yet.
    [[nodiscard]] bool next(QByteArray *message);
    // After the complete messages of a read are taken: drops pending bytes that cannot begin a
    // message, and the pending message when it outgrew the limit.
    void settle();
    // Forgets everything pending, as a new connection begins.
    void clear();

    int pendingSize() const { return int(m_buffer.size() - m_pos); }

  private:
    int messageStart(int begin, int end) const;
    void compact();
    void dropAll();

    int m_maxMessage;
    QByteArray m_buffer;
    int m_pos = 0;           // first byte not yet taken
    int m_scanned = 0;       // bytes before this hold no terminator past m_pos
    bool m_lineStart = true; // m_buffer[m_pos] begins a line
};

#endif
