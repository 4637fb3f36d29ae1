#ifndef XOQ_CMD_FILE_H
#define XOQ_CMD_FILE_H
// An open file that travels with one message of the command channel, passed over its Unix socket
// beside the message's bytes. The service, which the unit leaves no right to read other users'
// files, reads such a file through the descriptor the user's own program opened. Copies share
// the descriptor; the last one to go closes it.

#include <QMetaType>

#include <memory>

class XoqCmdFile {
  public:
    XoqCmdFile() = default;
    // Takes the descriptor over; a negative one leaves the file empty.
    explicit XoqCmdFile(int fd);

    bool isOpen() const { return bool(m_fd); }
    // The descriptor, still owned by this object; -1 when empty.
    int fd() const { return m_fd ? *m_fd : -1; }

  private:
    std::shared_ptr<const int> m_fd;
};

Q_DECLARE_METATYPE(XoqCmdFile)

#endif
