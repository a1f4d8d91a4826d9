/*
 * Maps each social network to its lower-case name and to the digits its user ids begin with.
 */
#include "server/lobby/CredentialVerifier.h"

namespace server {

const char* CredentialVerifier::networkName(SocialCredential::Network n) {
    switch (n) {
        case SocialCredential::Network::Facebook:
            return "facebook";
        case SocialCredential::Network::Weibo:
            return "weibo";
        case SocialCredential::Network::QQ:
            return "qq";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

const char* CredentialVerifier::userIdPrefix(SocialCredential::Network n) {
    switch (n) {
        case SocialCredential::Network::Facebook:
            return "100";
        case SocialCredential::Network::Weibo:
            return "400";
        case SocialCredential::Network::QQ:
            return "500";
    }
    // DevAccountVerifier::parse holds every userId against these prefixes, so "4000001" passes for
    // Weibo but not for QQ.
    return "";
}

}  // namespace server
