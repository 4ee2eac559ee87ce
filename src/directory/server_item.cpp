// A server entry of the server information model.
#include "directory/server_item.h"

namespace oru::directory {

QString TServerItem::StateText() const {
    switch (FState) {
        case 1:
            return QStringLiteral("-新服");
        case 2:
            return QStringLiteral("-畅通");
        case 3:
            return QStringLiteral("-爆满");
        case 4:
            return QStringLiteral("-维护");
        default:
            return QString();
    }
}

void TServerItem::Assign(const TuCollectionItem& source) {
    TuCollectionItem::Assign(source);
    if (const auto* other = dynamic_cast<const TServerItem*>(&source)) {
        FPort = other->FPort;
        FHost = other->FHost;
        FServerName = other->FServerName;
        FGroupName = other->FGroupName;
        FKey = other->FKey;
        FDisplayName = other->FDisplayName;
        FImageIndex = other->FImageIndex;
    }
}

}  // namespace oru::directory
