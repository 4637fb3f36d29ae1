#include "xoq_network_error_text.h"

#include "xoq_cmd_service_abstract.h"

namespace {

enum class Failure { NotFound, Refused, Closed, TimedOut, Secure, Offline, Proxy, Answer, Other };

// QNetworkReply groups its codes by hundreds: 1-99 the connection, 101-199 the proxy, 201-299
// the content, 301-399 the protocol, 401-499 the server.
Failure failureOf(QNetworkReply::NetworkError a_error)
{
    switch (a_error) {
    case QNetworkReply::HostNotFoundError:
        return Failure::NotFound;
    case QNetworkReply::ConnectionRefusedError:
        return Failure::Refused;
    case QNetworkReply::RemoteHostClosedError:
        return Failure::Closed;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return Failure::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return Failure::Secure;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return Failure::Offline;
    default:
        break;
    }
    const int code = static_cast<int>(a_error);
    if (code > 100 && code < 200) {
        return Failure::Proxy;
    }
    if (code > 200 && code < 500) {
        return Failure::Answer;
    }
    return Failure::Other;
}

} // namespace

QString XoqNetworkErrorText::sentence(QNetworkReply::NetworkError a_error)
{
    switch (failureOf(a_error)) {
    case Failure::NotFound:
        return tr("The server could not be found. Check your internet connection and try again.");
    case Failure::Refused:
        return tr("The server is not accepting connections right now. Try again in a few minutes.");
    case Failure::Closed:
        return tr("The server closed the connection. Try again in a few minutes.");
    case Failure::TimedOut:
        return tr("The server did not answer in time. Check your internet connection and try "
                  "again.");
    case Failure::Secure:
        return tr("A secure connection to the server could not be made. Check your computer's date "
                  "and time, then try again.");
    case Failure::Offline:
        return tr("Your network is not available. Check your internet connection and try again.");
    case Failure::Proxy:
        return tr("The proxy server could not be used. Check your proxy settings and try again.");
    case Failure::Answer:
        return tr("The server could not handle the request. Try again later.");
    case Failure::Other:
        break;
    }
    return tr("The server could not be reached. Check your internet connection and try again.");
}

QString XoqNetworkErrorText::sentence(const QJsonObject &a_error)
{
    const QJsonValue code = a_error.value(XoqCmdServiceAbstract::NETWORK_ERROR_KEY);
    return sentence(code.isDouble() ? static_cast<QNetworkReply::NetworkError>(code.toInt())
                                    : QNetworkReply::UnknownNetworkError);
}
