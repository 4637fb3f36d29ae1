/*
 * Turns a network error code into a translated sentence for the user. The code is first reduced to
 * a Failure, which is the row index into a table holding two wordings per failure. The public
 * functions pick the wording and translate it at the time of the call. An error that arrives as
 * JSON is first turned back into a code and then takes the same path.
 */
#include "xoq_network_error_text.h"

#include <cstddef>

#include "xoq_cmd_service_abstract.h"

namespace {

// The order is the row order of the table in wordsOf. Other must stay last, because the table's
// size is checked against it.
enum class Failure { NotFound, Refused, Closed, TimedOut, Secure, Offline, Proxy, Answer, Other };

// QNetworkReply groups its codes by hundreds: 1-99 the connection, 101-199 the proxy, 201-299
// the content, 301-399 the protocol, 401-499 the server.
Failure failureOf(QNetworkReply::NetworkError a_error)
{
    // Codes with wording of their own are picked out first; the rest are sorted by range below.
    // Within 1-99, a code not listed here ends as Other.
    switch (a_error) {
    case QNetworkReply::HostNotFoundError:
        return Failure::NotFound;
    case QNetworkReply::ConnectionRefusedError:
        return Failure::Refused;
    case QNetworkReply::RemoteHostClosedError:
        return Failure::Closed;
    case QNetworkReply::TimeoutError:
    // Qt also reports a transfer timeout with this code, so a cancelled request gets the same
    // words as one that timed out.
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
    // ProxyAuthenticationRequiredError (105) lands here and ContentNotFoundError (203) in the next
    // range. The limits are exclusive, so 100, 200 and 500 fall through to Other, as does NoError
    // (0).
    if (code > 100 && code < 200) {
        return Failure::Proxy;
    }
    if (code > 200 && code < 500) {
        return Failure::Answer;
    }
    return Failure::Other;
}

// Per failure: the words for a request the user makes again, and for one the window asks again
// by itself, which leave out the advice to try again.
struct Words {
    // Both members point to untranslated literals. Translation waits until tr() is called, so a
    // sentence asked for after a language change comes in the new language.
    const char *sentence;
    const char *whileRetried;
};

const Words &wordsOf(Failure failure)
{
    // QT_TRANSLATE_NOOP marks a text for extraction and leaves it unchanged. Its context has to be
    // the one tr() searches in the functions below, or the lookup misses and the English text is
    // shown.
    static const Words table[] = {
        // NotFound
        {QT_TRANSLATE_NOOP(
             "XoqNetworkErrorText",
             "The server could not be found. Check your internet connection and try again."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "The server could not be found. Check your internet connection.")},
        // Refused
        {QT_TRANSLATE_NOOP(
             "XoqNetworkErrorText",
             "The server is not accepting connections right now. Try again in a few minutes."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "The server is not accepting connections right now.")},
        // Closed
        {QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "The server closed the connection. Try again in a few minutes."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText", "The server closed the connection.")},
        // TimedOut
        {QT_TRANSLATE_NOOP(
             "XoqNetworkErrorText",
             "The server did not answer in time. Check your internet connection and try again."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "The server did not answer in time. Check your internet connection.")},
        // Secure
        {QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "A secure connection to the server could not be made. Check your "
                           "computer's date and time, then try again."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText", "A secure connection to the server could not be "
                                                  "made. Check your computer's date and time.")},
        // Offline
        {QT_TRANSLATE_NOOP(
             "XoqNetworkErrorText",
             "Your network is not available. Check your internet connection and try again."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "Your network is not available. Check your internet connection.")},
        // Proxy
        {QT_TRANSLATE_NOOP(
             "XoqNetworkErrorText",
             "The proxy server could not be used. Check your proxy settings and try again."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "The proxy server could not be used. Check your proxy settings.")},
        // Answer
        {QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "The server could not handle the request. Try again later."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText", "The server could not handle the request.")},
        // Other
        {QT_TRANSLATE_NOOP(
             "XoqNetworkErrorText",
             "The server could not be reached. Check your internet connection and try again."),
         QT_TRANSLATE_NOOP("XoqNetworkErrorText",
                           "The server could not be reached. Check your internet connection.")},
    };
    // Other is 8, so nine rows are required. This proves the number of rows but not their order:
    // two swapped rows would compile and show the wrong advice. Failure::Closed, for example, is 2
    // and must find its words in the third row.
    static_assert(sizeof(table) / sizeof(table[0]) == static_cast<size_t>(Failure::Other) + 1,
                  "a row per failure, in the order of the enum");
    return table[static_cast<size_t>(failure)];
}

} // namespace

QString XoqNetworkErrorText::sentence(QNetworkReply::NetworkError a_error)
{
    return tr(wordsOf(failureOf(a_error)).sentence);
}

// For a caller that repeats the request by itself. A timeout gives the same diagnosis as
// sentence() but ends after the advice to check the connection.
QString XoqNetworkErrorText::sentenceWhileRetried(QNetworkReply::NetworkError error)
{
    return tr(wordsOf(failureOf(error)).whileRetried);
}

QNetworkReply::NetworkError XoqNetworkErrorText::failureNamed(const QJsonObject &error)
{
    // A missing key yields an undefined value, for which isDouble is false, so it becomes
    // UnknownNetworkError (99) and later Other. A number is cast without a range check, which
    // failureOf tolerates: a code it does not know still ends in a range or in Other. The number 3
    // becomes HostNotFoundError.
    const QJsonValue code = error.value(XoqCmdServiceAbstract::NETWORK_ERROR_KEY);
    return code.isDouble() ? static_cast<QNetworkReply::NetworkError>(code.toInt())
                           : QNetworkReply::UnknownNetworkError;
}

QString XoqNetworkErrorText::sentence(const QJsonObject &a_error)
{
    return sentence(failureNamed(a_error));
}
