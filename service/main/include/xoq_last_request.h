#ifndef XOQ_LAST_REQUEST_H
#define XOQ_LAST_REQUEST_H
// The user's last request while it is Connect, kept in a root-only file so that a service that
// ended without choosing to (killed, crashed) connects again at its next start. It holds the
// password: the file is 0600 in the service's private settings folder, never reached through a
// link. No file means the last request was Disconnect (or nothing is kept).

#include <QString>

class XoqLastRequest {
  public:
    struct Connect {
        QString user;
        QString password;
        QString address;
        quint16 port = 0;
    };

    // An empty path keeps nothing.
    explicit XoqLastRequest(QString path) : m_path(std::move(path)) {}

    // The file beside the service's settings; empty when the data folder is unknown.
    static QString defaultPath();
    // Whether there is a file to keep the request in at all.
    bool keeps() const { return !m_path.isEmpty(); }

    // Replaces the file in one step; false when it cannot be written (the old one stays).
    [[nodiscard]] bool save(const Connect &request) const;
    void clear() const;
    // False when there is no file or it is not sound (too large, not the expected fields).
    [[nodiscard]] bool load(Connect *out) const;

  private:
    QString m_path;
};

#endif
