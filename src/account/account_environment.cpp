// Copies the configuration record's account fields into the request environment.
#include "account/account_environment.h"

#include "config/executable_structure.h"

namespace oru::account {

// Starts from a default environment, so values outside the record keep their defaults: serverId
// stays 0, the resolution 1024 by 768 and the machine identity empty. They have to be set
// separately before a request is built.
AccountEnvironment AccountEnvironment::fromRecord(const config::TExecutableStructure& record) {
    AccountEnvironment env;
    env.sPlatform = record.sPlatform;
    env.sCpGameId = record.sCpGameId;
    env.sSubject = record.sSubject;
    env.sGameId = record.sGameId;
    env.sAgentId = record.sAgentId;
    env.sPlaceId = record.sPlaceId;
    env.sPromoteId = record.sPromoteId;
    env.sSdkAppId = record.sSdkAppId;
    env.sSdkAppKey = record.sSdkAppKey;
    env.sSdkChannel = record.sSdkChannel;
    env.sAppName = record.sAppName;
    return env;
}

}  // namespace oru::account
