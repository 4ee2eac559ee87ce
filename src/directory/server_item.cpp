// A server entry of the server information model.
#include "directory/server_item.h"

namespace oru::directory {

// Gives a server entry its state suffix for display and copies entries. Assign lets the base class
// copy its part first and adds the server fields only when the source really is a TServerItem.
QString TServerItem::StateText() const {
    switch (m_state) {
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
    // The pointer form of dynamic_cast yields nullptr for another item type, so such a source gets
    // the base copy alone and no exception is thrown.
    if (const auto* other = dynamic_cast<const TServerItem*>(&source)) {
        m_port = other->m_port;
        m_host = other->m_host;
        m_serverName = other->m_serverName;
        m_groupName = other->m_groupName;
        m_key = other->m_key;
        m_displayName = other->m_displayName;
        m_imageIndex = other->m_imageIndex;
    }
}

}  // namespace oru::directory
