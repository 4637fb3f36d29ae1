#ifndef XOQ_CONNECTION_DATA_H
#define XOQ_CONNECTION_DATA_H
// What the service knows of the current connection: the account and the node the user asked
// for, what the login and the node gave back, and the traffic counters of the tunnel.

#include <QString>

#include "xoq_ch_chain_net_srv.h"

struct XoqConnectionData {
    QString user;
    QString password;
    // The node the user asked for.
    QString serverAddress;
    quint16 serverPort = 0;
    // Where the session goes after the login: the node of the user data.
    QString userAddress;
    quint16 userPort = 0;
    // What the node assigned to the tunnel.
    QString assignedAddress;
    QString assignedGateway;
    // The service request to the node, from the login's answer.
    Chain::NetId netId = 0;
    Chain::NetSrv::Uid srvUid = 0;
    QString token;
    uint usageId = 0;
    Crypto::HashFast txCond;
    quint64 readBytes = 0;
    quint64 writeBytes = 0;
    quint64 readPackets = 0;
    quint64 writePackets = 0;

    void resetCounters() { readBytes = writeBytes = readPackets = writePackets = 0; }
};

#endif
