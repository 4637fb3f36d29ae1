#ifndef XOQ_SETTINGS_STORE_H
#define XOQ_SETTINGS_STORE_H

#include <QDataStream>
#include <QLocale>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

#include "xoq_key.h"

// Reads a stored number the way the settings keep it: one byte array of the stream's standard
// form (a 32-bit length, then the bytes) holding the number's decimal text. Anything else, an
// empty or cut-off array among it, gives 0.
QDataStream &readLanguageFromStream(QDataStream &a_stream, int &a_value);

// A program's settings file with its encrypted values. The values of the account and the forms
// are stored encrypted with an IAES key made from the plain per-installation "key" (40
// characters) followed by the build's 43-character text. The file and its folder are readable
// by their owner only.
class XoqSettingsStore {
  public:
    // The build's text that completes the per-installation key.
    static QString buildText();
    // The file the program's settings live in: the user's configuration folder, the
    // organisation's folder ("Sarnel" when the program names none), "<application>.conf".
    static QString defaultFilePath();
    // The service's settings file, which holds the stored login: "YaltoVPNService.conf" in a
    // folder of root's own ("settings", 0700) inside the machine's data folder, whoever started
    // the service and whatever its home and environment say. Empty, with a critical line, when
    // the data folder is missing or unsafe: the service then has nowhere safe to keep it.
    static QString serviceFilePath();

    explicit XoqSettingsStore(const QString &filePath);
    ~XoqSettingsStore();

    QSettings &settings() { return *m_settings; }

    QVariant getSetting(const QString &key) const;
    void saveSetting(const QString &key, const QVariant &value);
    void removeSetting(const QString &key);

    void saveEncryptedSetting(const QString &key, const QVariant &value);
    void saveEncryptedSetting(const QString &key, const QByteArray &value);
    // False (out unchanged) when the key is absent or holds no byte array; else out is the
    // decoded value (empty for a value that does not decode).
    [[nodiscard]] bool loadEncryptedSetting(const QString &key, QByteArray &out) const;
    // The decoded text up to its first zero byte; empty when absent or damaged.
    QVariant getEncryptedSetting(const QString &key) const;
    void saveValueSetting(const QString &key, qint32 value);
    [[nodiscard]] bool loadValueSetting(const QString &key, qint32 &value) const;
    [[nodiscard]] bool loadValueSetting(const QString &key, QLocale &locale) const;

    // The per-installation key; made and stored on first use.
    QString installationKey() const { return getSetting("key").toString(); }

  private:
    void initSecretKey();
    void sync();
    bool writtenWhole() const;
    template <typename T> bool loadStreamed(const QString &key, T &value) const;

    const QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<XoqKey> m_secretKey;
};

#endif
