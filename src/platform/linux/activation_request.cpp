// The activation socket's request line.
#include "platform/linux/activation_request.h"

namespace oru::platform {

QByteArray ActivationRequestText() {
    return QByteArrayLiteral("oru-activate\n");
}

bool IsActivationRequest(QByteArrayView received) {
    return received.contains('\n');
}

}  // namespace oru::platform
