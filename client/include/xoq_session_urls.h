#ifndef XOQ_SESSION_URLS_H
#define XOQ_SESSION_URLS_H

#include <QString>

// URL paths of the control servers, the VPN nodes and the product's web site.
inline const QString URL_ENCRYPT = QStringLiteral("/enc_init");
inline const QString URL_STREAM = QStringLiteral("/stream");
inline const QString URL_DB = QStringLiteral("/db");
inline const QString URL_CTL = QStringLiteral("/stream_ctl");
inline const QString URL_DB_FILE = QStringLiteral("/db_file");
inline const QString URL_SERVER_LIST = QStringLiteral("/nodelist");
inline const QString URL_TX = QStringLiteral("/tx");
inline const QString URL_BUG_REPORT = QStringLiteral("/bugreport");
inline const QString URL_NEWS = QStringLiteral("/news");
inline const QString URL_SIGN_UP = QStringLiteral("/wp-json/xoqvpn/v1/register/");

#endif
