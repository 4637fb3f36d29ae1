#ifndef XOQ_DATA_LOCAL_H
#define XOQ_DATA_LOCAL_H

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include "xoq_data_to_update.h"
#include "xoq_settings_store.h"

class QIODevice;
class QXmlStreamReader;
class XoqBugReportData;
class XoqServersData;
struct XoqServerInfo;

// The application-wide store of a program's local data: its settings with encrypted values,
// the account's login and password, the built-in data of ":/data.xml" (control-server addresses
// with their rotation, default network id, product title, site host, built-in servers) and the
// values other parts of the client core leave for each other.
class XoqDataLocal : public QObject {
    Q_OBJECT
  public:
    static constexpr const char *kBuiltInDataPath = ":/data.xml";

    // A store over the given settings file and built-in data file; built-in servers go into
    // the given list model.
    XoqDataLocal(const QString &settingsPath, const QString &dataXmlPath, XoqServersData *servers,
                 QObject *parent = nullptr);
    ~XoqDataLocal() override;

    static XoqDataLocal *instance();
    static QSettings *settings();
    static QVariant getSetting(const QString &key);
    static void saveSetting(const QString &key, const QVariant &value);
    static void removeSetting(const QString &key);
    static XoqServersData *serversData();
    static XoqBugReportData *bugReportData();
    // Resource path of a location's flag picture; that of location 0 when it has none.
    static QString locationPicture(int location);

    XoqSettingsStore &store() { return m_store; }
    void saveEncryptedSetting(const QString &key, const QVariant &value)
    {
        m_store.saveEncryptedSetting(key, value);
    }
    void saveEncryptedSetting(const QString &key, const QByteArray &value)
    {
        m_store.saveEncryptedSetting(key, value);
    }
    [[nodiscard]] bool loadEncryptedSetting(const QString &key, QByteArray &out) const
    {
        return m_store.loadEncryptedSetting(key, out);
    }
    QVariant getEncryptedSetting(const QString &key) const
    {
        return m_store.getEncryptedSetting(key);
    }
    void saveValueSetting(const QString &key, qint32 value)
    {
        m_store.saveValueSetting(key, value);
    }
    [[nodiscard]] bool loadValueSetting(const QString &key, qint32 &value) const
    {
        return m_store.loadValueSetting(key, value);
    }
    [[nodiscard]] bool loadValueSetting(const QString &key, QLocale &locale) const
    {
        return m_store.loadValueSetting(key, locale);
    }

    QString login() const { return m_login; }
    QString password() const { return m_password; }

    // Read and written directly by the client core and the service.
    QString title;
    QString logFilePath;
    qint32 cdbIndex = 0;
    QStringList cdbServers;
    QString networkDefault;
    QString urlSite;
    DataToUpdate updateData;
    QDateTime lastNewsTime;
    quint64 lastNewsId = 0;

  signals:
    void loginChanged(QString login);
    void passwordChanged(QString password);

  public slots:
    void setLogin(QString a_login);
    void setPassword(QString password);
    void saveAuthorizationData();
    // Makes the next control-server address the first; -1 in cdbIndex once all were tried.
    void rotateCDBList();

  private:
    void readBuiltInData(const QString &path);
    void readDataElement(QXmlStreamReader &xml);
    void readServers(QXmlStreamReader &xml);
    void readServer(QXmlStreamReader &xml);
    void loadAuthorizationData();

    XoqSettingsStore m_store;
    XoqServersData *const m_servers; // not owned: the program's server list, or none
    QString m_login;
    QString m_password;
};

#endif
