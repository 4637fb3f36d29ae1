#include "service_link_memory.h"

namespace {

// States in which the user asked for a connection that the service holds or is making.
bool holdsConnection(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Connecting:
    case ConnectionState::Connected:
    case ConnectionState::Reconnecting:
    case ConnectionState::ServerChanging:
        return true;
    default:
        return false;
    }
}

} // namespace

void ServiceLinkMemory::linked()
{
    m_startTried = false;
    m_mayResume = true;
}

void ServiceLinkMemory::linkLost()
{
    m_dropped = m_dropped || m_held;
    m_held = false;
}

void ServiceLinkMemory::reported(ConnectionState state)
{
    // The link's loss reports itself after linkLost; what was held is known by then.
    if (state != ConnectionState::ServiceLost) {
        m_held = holdsConnection(state);
    }
}

void ServiceLinkMemory::settled()
{
    m_mayResume = false;
    m_dropped = false;
}
