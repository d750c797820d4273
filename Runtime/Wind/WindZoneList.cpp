#include "Runtime/Wind/WindZoneList.h"

WindZoneListNode& GetWindZoneList()
{
    static WindZoneListNode root = [] {
        WindZoneListNode r;
        return r;
    }();
    if (root.next == nullptr)
    {
        root.next = &root;
        root.previous = &root;
    }
    return root;
}

void LinkWindZone(WindZoneListNode& node)
{
    UnlinkWindZone(node);
    WindZoneListNode& root = GetWindZoneList();
    node.previous = root.previous;
    node.next = &root;
    root.previous->next = &node;
    root.previous = &node;
}

void UnlinkWindZone(WindZoneListNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
}
