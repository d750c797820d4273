#pragma once
// Search nodes of the navigation queries: a fixed pool found by hashing the polygon reference (or,
// for ground polygons of a mesh small enough, through a table indexed by tile slot and polygon
// index) and a binary min-heap of open nodes ordered by total cost.

#include "Runtime/NavMesh/NavMeshTypes.h"

constexpr uint32_t kNavNodeParentMask = 0x3fffffffu;
constexpr uint32_t kNavNodeOpen = 0x40000000u;
constexpr uint32_t kNavNodeClosed = 0x80000000u;
constexpr uint16_t kNavNullNodeIndex = 0xffff;

// 32 bytes: a node never straddles two cache lines. A node's total cost is cost + heuristic (the
// open list keeps it beside the node's index).
struct dtNode
{
    float pos[3];
    float cost;
    // The heuristic worked out when the node was first met (it depends only on the polygon and the
    // goal; 0 for the goal).
    float heuristic;
    uint32_t flagsAndParent; // bits 0-29: 1 + parent index (0 = none); bit 30 open; bit 31 closed
    NavPolyRef id;

    float total() const { return cost + heuristic; }

    uint32_t parent() const { return flagsAndParent & kNavNodeParentMask; }
    void setParent(uint32_t p) { flagsAndParent = (flagsAndParent & ~kNavNodeParentMask) | (p & kNavNodeParentMask); }
    bool isOpen() const { return (flagsAndParent & kNavNodeOpen) != 0; }
    bool isClosed() const { return (flagsAndParent & kNavNodeClosed) != 0; }
};

uint32_t NavHashRef(NavPolyRef ref);

class dtNodePool
{
public:
    dtNodePool(int maxNodes, int hashSize);
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;

    bool valid() const { return m_nodes != nullptr && m_first != nullptr && m_next != nullptr; }
    void clear();
    // Finds the nodes of ground polygons in tile slots below tileSlots with indices below
    // polysPerTile through a table instead of the hash (other references still use the hash).
    // A changed layout clears the pool; no table when it would exceed kMaxDirectEntries.
    void setDirectIndex(int tileSlots, int polysPerTile);
    static constexpr uint32_t kMaxDirectEntries = 1u << 18;
    // A hint only: starts loading the node of a polygon the table holds.
    void prefetchNode(NavPolyRef id) const
    {
        if (const uint32_t* slot = directSlot(id))
            if ((*slot >> 16) == m_stamp)
                __builtin_prefetch(&m_nodes[*slot & 0xffffu]);
    }
    // The node of a polygon, made when missing (null when the pool is full). A node the table
    // holds is found here; the rest go through the out-of-line part.
    dtNode* getNode(NavPolyRef id)
    {
        uint32_t* slot = directSlot(id);
        if (slot == nullptr)
            return getNodeGeneral(id);
        if ((*slot >> 16) != m_stamp)
        {
            // The first node of the polygon since the pool was cleared.
            if (m_nodeCount >= m_maxNodes)
                return nullptr;
            const uint32_t i = uint32_t(m_nodeCount++);
            *slot = (m_stamp << 16) | i;
            return initNode(&m_nodes[i], id);
        }
        dtNode* node = &m_nodes[*slot & 0xffffu];
        return node->id == id ? node : getNodeGeneral(id);
    }
    dtNode* findNode(NavPolyRef id);
    // 1 + index of a node (0 for null), as parents are stored.
    uint32_t getNodeIdx(const dtNode* node) const { return node ? uint32_t(node - m_nodes) + 1 : 0; }
    dtNode* getNodeAtIdx(uint32_t idx) { return idx ? &m_nodes[idx - 1] : nullptr; }
    dtNode* getNodes() { return m_nodes; }
    int getNodeCount() const { return m_nodeCount; }
    int getMaxNodes() const { return m_maxNodes; }

private:
    dtNode* getNodeGeneral(NavPolyRef id);
    static dtNode* initNode(dtNode* node, NavPolyRef id)
    {
        node->pos[0] = node->pos[1] = node->pos[2] = 0;
        node->cost = 0;
        node->heuristic = 0;
        node->flagsAndParent = 0;
        node->id = id;
        return node;
    }
    uint32_t* directSlot(NavPolyRef id) const
    {
        if (m_directTiles == 0 || NavRefKind(id) != kNavPolyKindGround)
            return nullptr;
        const uint32_t tile = NavRefTile(id);
        const uint32_t index = NavRefIndex(id);
        if (tile >= m_directTiles || index >= (1u << m_directShift))
            return nullptr;
        return &m_direct[(tile << m_directShift) | index];
    }

    dtNode* m_nodes;
    uint16_t* m_first;
    uint16_t* m_next;
    int m_maxNodes;
    int m_hashSize;
    int m_nodeCount;
    // Direct table: entry = (stamp << 16) | node index; an entry whose stamp is not the current one
    // is empty, so clearing only moves the stamp on.
    uint32_t* m_direct = nullptr;
    uint32_t m_directCapacity = 0;
    uint32_t m_directTiles = 0;
    uint32_t m_directShift = 0;
    uint32_t m_stamp = 0;
};

// The open list of one node pool: entries hold a node's index and total, and the list records
// where each node's entry is, so sifting reads and writes only the list's own arrays.
class dtNodeQueue
{
public:
    explicit dtNodeQueue(dtNodePool* pool);
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    bool valid() const { return m_heap != nullptr && m_where != nullptr; }
    void clear() { m_size = 0; }
    bool empty() const { return m_size == 0; }
    dtNode* top() { return &m_nodes[m_heap[0].node]; }
    dtNode* pop();
    // total is the node's total (cost + heuristic).
    void push(dtNode* node, float total);
    void modify(dtNode* node, float total);

private:
    struct Entry
    {
        float total;
        uint32_t node; // index in the pool
    };

    void bubbleUp(int i, Entry entry);
    void trickleDown(int i, Entry entry);

    dtNode* m_nodes;
    Entry* m_heap;
    uint32_t* m_where; // per node: its entry's place while it is in the list
    int m_capacity;
    int m_size;
};
