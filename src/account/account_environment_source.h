// Where the sign-in flows read the values other subsystems contribute to a request, at the moment they send it.
#pragma once

#include "account/account_environment.h"

namespace oru::account {

class IAccountEnvironmentSource {
public:
    virtual ~IAccountEnvironmentSource() = default;

    // The record, the selected server, the resolution choice and the machine identity as they are now.
    virtual AccountEnvironment accountEnvironment() const = 0;
};

}  // namespace oru::account
