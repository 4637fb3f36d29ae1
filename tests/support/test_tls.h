#ifndef XOQ_TESTS_TEST_TLS_H
#define XOQ_TESTS_TEST_TLS_H

// A certificate authority made for one test: a CA and a server certificate for the given
// addresses, made with the openssl program in a temporary folder that goes with the object.
// trust() adds the CA to the process's default TLS configuration (test-only; the programs keep
// the system's trust store) until the object is destroyed.

#include <QProcess>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>

#include "hang_bound.h"

class TestCertificateAuthority {
  public:
    ~TestCertificateAuthority()
    {
        if (m_trusted) {
            QSslConfiguration::setDefaultConfiguration(m_previous);
        }
    }

    // Makes the CA and a server certificate whose names are the addresses (IP or DNS names).
    bool make(const QStringList &names, QString *error)
    {
        if (!m_dir.isValid()) {
            *error = "no temporary folder";
            return false;
        }
        QStringList alt;
        for (const QString &n : names) {
            alt << (qHostAddressLike(n) ? "IP:" : "DNS:") + n;
        }
        const QString ext = path("site.ext");
        QFile f(ext);
        if (!f.open(QIODevice::WriteOnly)) {
            return fail(error, "cannot write the extension file");
        }
        f.write(("subjectAltName=" + alt.join(',') +
                 "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
                    .toUtf8());
        f.close();
        return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"),
                    "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=YaltoVPN test CA",
                    "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                    "keyUsage=critical,keyCertSign,cRLSign"},
                   error) &&
               run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile(), "-out",
                    path("site.csr"), "-subj", "/CN=" + names.value(0)},
                   error) &&
               run({"x509", "-req", "-in", path("site.csr"), "-CA", path("ca.pem"), "-CAkey",
                    path("ca.key"), "-CAcreateserial", "-out", certificateFile(), "-days", "2",
                    "-extfile", ext},
                   error);
    }

    QString certificateFile() const { return path("site.pem"); }
    QString keyFile() const { return path("site.key"); }

    void trust()
    {
        m_previous = QSslConfiguration::defaultConfiguration();
        QSslConfiguration conf = m_previous;
        conf.addCaCertificates(QSslCertificate::fromPath(path("ca.pem")));
        QSslConfiguration::setDefaultConfiguration(conf);
        m_trusted = true;
    }

  private:
    static bool qHostAddressLike(const QString &n) { return !n.isEmpty() && n.front().isDigit(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static bool fail(QString *error, const QString &text)
    {
        *error = text;
        return false;
    }
    bool run(const QStringList &args, QString *error) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("openssl", args);
        if (!p.waitForFinished(hangBoundMs()) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            return fail(error,
                        "openssl " + args.value(0) + ": " + QString::fromLocal8Bit(p.readAll()));
        }
        return true;
    }

    QTemporaryDir m_dir;
    QSslConfiguration m_previous;
    bool m_trusted = false;
};

#endif
