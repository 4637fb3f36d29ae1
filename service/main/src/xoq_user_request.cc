#include "xoq_user_request.h"

#include <QDebug>

using Decision = XoqUserRequest::Decision;
using Event = XoqUserRequest::Event;
using State = XoqUserRequest::State;

QString XoqUserRequest::trafficBlockedText()
{
    return QStringLiteral("The connection failed and is being tried again; until it is back, "
                          "traffic is blocked. Disconnect to use the network unprotected.");
}

QString XoqUserRequest::requestNotKeptText()
{
    return QStringLiteral(
        "Your Connect could not be saved on this computer: its disk is full or cannot be "
        "written. The VPN connects now, but if the computer or the VPN service restarts, it "
        "will not connect again by itself and your traffic will not be protected. Free some "
        "disk space, then press Connect again.");
}

bool XoqUserRequest::isUsersEnd(Event event)
{
    return event == Event::UserDisconnect || event == Event::Uninstall ||
           event == Event::PackageRemoved;
}

bool XoqUserRequest::isFailure(Event event)
{
    switch (event) {
    case Event::NoControlServer:
    case Event::LoginRefused:
    case Event::StreamLost:
    case Event::ServiceRefused:
    case Event::AddressRefused:
    case Event::RenewalFailed:
        return true;
    default:
        return false;
    }
}

Decision XoqUserRequest::on(Event event)
{
    const State before = m_state;
    Decision d;
    if (isUsersEnd(event)) {
        // In every state, the stop's included: the request ends and nothing is left behind.
        d = endByUser();
    } else if (m_state == State::Disconnect) {
        d = onWhileDisconnected(event);
    } else if (wantsConnect()) {
        d = onWhileConnected(event);
    }
    // OutlivesStop: the process ends; only the user can still end the request on its way out.
    if (m_state != before) {
        qInfo() << "The user's request:" << name(before) << "->" << name(m_state) << "on"
                << name(event);
    }
    return d;
}

Decision XoqUserRequest::onWhileDisconnected(Event event)
{
    Decision d;
    switch (event) {
    case Event::UserConnect:
        m_state = State::Connect;
        m_toldBlocked = false;
        m_unsaved = false;
        d.store = Store::Save;
        d.guard = Guard::Raise;
        break;
    case Event::StartWithStored:
        m_state = State::Resumed;
        m_toldBlocked = false;
        d.guard = Guard::Raise;
        d.resume = true;
        break;
    case Event::StartWithNone:
        // A guard an earlier run left without a request to serve goes.
        d.guard = Guard::Lower;
        break;
    default:
        break;
    }
    return d;
}

Decision XoqUserRequest::onWhileConnected(Event event)
{
    Decision d;
    // A request the disk had no room for is stored at the first occasion there is room again:
    // the stop below is the last one before a start would find nothing and lower the guard.
    if (m_unsaved && event != Event::StoreFailed && event != Event::Stored) {
        d.store = Store::Save;
    }
    switch (event) {
    case Event::UserConnect:
        // Another node, or the same again: stored as it is now, its host reached outside. The
        // window hears again if that fails: it is a Connect of its own.
        m_state = State::Connect;
        m_unsaved = false;
        d.store = Store::Save;
        d.guard = Guard::Raise;
        break;
    case Event::UnaskedStop:
        m_state = State::OutlivesStop;
        break;
    case Event::TunnelUp:
        m_toldBlocked = false;
        break;
    case Event::StoreFailed:
        // Told once: the saves that follow fail the same way until there is room.
        if (!m_unsaved) {
            d.tell = Tell::RequestNotKept;
        }
        m_unsaved = true;
        break;
    case Event::Stored:
        m_unsaved = false;
        break;
    default:
        if (isFailure(event) && !m_toldBlocked) {
            m_toldBlocked = true;
            d.tell = Tell::TrafficBlocked;
        }
        break;
    }
    return d;
}

Decision XoqUserRequest::endByUser()
{
    m_state = State::Disconnect;
    m_toldBlocked = false;
    m_unsaved = false;
    Decision d;
    d.store = Store::Clear;
    d.guard = Guard::Lower;
    return d;
}

const char *XoqUserRequest::name(State state)
{
    switch (state) {
    case State::Disconnect:
        return "Disconnect";
    case State::Connect:
        return "Connect";
    case State::Resumed:
        return "Resumed";
    case State::OutlivesStop:
        return "OutlivesStop";
    }
    return "?";
}

const char *XoqUserRequest::name(Event event)
{
    switch (event) {
    case Event::UserConnect:
        return "the user's Connect";
    case Event::UserDisconnect:
        return "the user's Disconnect";
    case Event::Uninstall:
        return "uninstall";
    case Event::PackageRemoved:
        return "the package's removal";
    case Event::UnaskedStop:
        return "a stop the user did not ask for";
    case Event::StartWithStored:
        return "a start with the request stored";
    case Event::StartWithNone:
        return "a start with no request stored";
    case Event::TunnelUp:
        return "the tunnel up";
    case Event::NetworkChanged:
        return "a network change";
    case Event::NoControlServer:
        return "no control server";
    case Event::LoginRefused:
        return "a refused login";
    case Event::StreamLost:
        return "a lost stream";
    case Event::ServiceRefused:
        return "a refused service";
    case Event::AddressRefused:
        return "a refused address reply";
    case Event::RenewalFailed:
        return "a failed renewal";
    case Event::StoreFailed:
        return "a request that could not be stored";
    case Event::Stored:
        return "the request stored";
    }
    return "?";
}
