#ifndef XOQ_TESTNODE_SITE_SERVER_H
#define XOQ_TESTNODE_SITE_SERVER_H

#include "http_listener.h"
#include "peer_state.h"

namespace testnode {

// The product's web site as far as the programs use it, served over TLS: the account sign-up
// and the password-reset request. A sign-up adds the account, so it can log in afterwards.
class SiteServer {
  public:
    explicit SiteServer(PeerState &state) : m_state(state) {}

    PeerReply handle(const HttpRequest &request);

    // Refusal texts of the sign-up.
    static constexpr const char *kInvalidEmail = "Error: Invalid email address";
    static constexpr const char *kShortPassword = "Error: Password is too short";
    static constexpr const char *kTaken = "Error: Email address already registered";
    static constexpr const char *kMalformed = "Error: Malformed request";

  private:
    PeerReply signUp(const QHash<QByteArray, QByteArray> &form);
    PeerReply resetPassword(const QHash<QByteArray, QByteArray> &form);

    PeerState &m_state;
};

} // namespace testnode

#endif
