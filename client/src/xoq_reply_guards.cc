/*
 * Guards network replies against running too long or delivering too much. Both guards are children
 * of the reply, so they cannot outlive it, and both stop it with abort(), which makes the reply
 * finish and run its usual handlers. An oversized body is marked by a property on the reply, so
 * handlers can tell it from other failures through exceeded() or read(). A last helper reports a
 * request that was never sent, asynchronously like a real reply.
 */
#include "xoq_reply_guards.h"

#include <QDebug>
#include <QMetaObject>
#include <QNetworkAccessManager>

#include "xoq_connect_client.h"

namespace {

const char kTooLargeProperty[] = "xoqBodyTooLarge";

XoqConnectClient *clientOf(QNetworkReply *reply)
{
    // The client that owns the reply's manager is preferred; the shared instance serves replies
    // with no manager or with one owned by something else.
    auto *client =
        reply->manager() ? qobject_cast<XoqConnectClient *>(reply->manager()->parent()) : nullptr;
    return client ? client : XoqConnectClient::instance();
}

} // namespace

XoqReplyTimeout::XoqReplyTimeout(QNetworkReply *reply, int timeoutMs) : QObject(reply)
{
    if (!reply->isOpen()) {
        qCritical() << "Request is already closed";
        // Queued: aborting the other requests runs their handlers, which must not happen
        // inside the caller that is still setting up this one.
        QMetaObject::invokeMethod(clientOf(reply), "restart", Qt::QueuedConnection);
        deleteLater();
        return;
    }
    // Also reached after a timeout, since abort() emits finished; the guard is therefore disposed
    // of in this one place.
    connect(reply, &QNetworkReply::finished, this, [this] {
        qInfo() << "Request processed";
        m_timer.stop();
        deleteLater();
    });
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [reply] {
        if (reply->isFinished()) {
            return;
        }
        qWarning() << "Request timeout";
        reply->abort();
    });
    // Started once and not renewed by progress, so the limit covers the whole request and not the
    // idle time between chunks.
    m_timer.start(timeoutMs);
}

void XoqReplyBodyLimit::attach(QNetworkReply *reply, qint64 maxBytes)
{
    // A reply carries one limit object: attaching again changes its maximum and does not add a
    // second guard.
    auto *limit = reply->findChild<XoqReplyBodyLimit *>(QString(), Qt::FindDirectChildrenOnly);
    if (limit) {
        limit->m_maxBytes = maxBytes;
    } else {
        limit = new XoqReplyBodyLimit(reply, maxBytes);
    }
    // The headers may already be here, in which case metaDataChanged will not come for them. A
    // missing length reads as 0 and passes; downloadProgress then does the counting.
    limit->check(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
}

XoqReplyBodyLimit::XoqReplyBodyLimit(QNetworkReply *reply, qint64 maxBytes)
    : QObject(reply), m_reply(reply), m_maxBytes(maxBytes)
{
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this] { check(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64) { check(received); });
}

void XoqReplyBodyLimit::check(qint64 bytes)
{
    // The mark and the finished state keep later signals from aborting the same reply again.
    if (bytes <= m_maxBytes || exceeded(m_reply) || m_reply->isFinished()) {
        return;
    }
    qWarning() << "Reply body over the limit of" << m_maxBytes << "bytes";
    // Set before abort(), because abort() runs the finished handlers at once and they must already
    // see the mark.
    m_reply->setProperty(kTooLargeProperty, true);
    m_reply->abort();
}

bool XoqReplyBodyLimit::exceeded(const QNetworkReply *reply)
{
    return reply->property(kTooLargeProperty).toBool();
}

bool XoqReplyBodyLimit::read(QNetworkReply *reply, QByteArray &out)
{
    out.clear();
    if (exceeded(reply)) {
        return false;
    }
    auto *limit = reply->findChild<XoqReplyBodyLimit *>(QString(), Qt::FindDirectChildrenOnly);
    const qint64 maxBytes = limit ? limit->m_maxBytes : XoqConnectClient::kDefaultBodyLimit;
    // One byte more than allowed is enough to detect an excess without loading the rest: with a
    // limit of 10, a result of 10 bytes passes and 11 is refused.
    out = reply->read(maxBytes + 1);
    if (out.size() > maxBytes) {
        out.clear();
        reply->setProperty(kTooLargeProperty, true);
        return false;
    }
    return true;
}

void xoqReportUnsentRequest(QObject *adapter, std::function<void()> report)
{
    // Queued so that the caller can finish setting up before the report runs. The adapter is the
    // context object, so the call is dropped if the adapter is destroyed first.
    QMetaObject::invokeMethod(
        adapter,
        [adapter, report = std::move(report)] {
            report();
            adapter->deleteLater();
        },
        Qt::QueuedConnection);
}
