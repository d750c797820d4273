#include "Runtime/NavMesh/NavMeshNode.h"

#include "Runtime/NavMesh/NavMeshMemory.h"

#include <cstring>

uint32_t NavHashRef(NavPolyRef ref)
{
    uint64_t key = ref;
    key = (~key) + (key << 18);
    key = key ^ (key >> 31);
    key = key * 21;
    key = key ^ (key >> 11);
    key = key + (key << 6);
    key = key ^ (key >> 22);
    return uint32_t(key);
}

dtNodePool::dtNodePool(int maxNodes, int hashSize)
    : m_nodes(nullptr), m_first(nullptr), m_next(nullptr), m_maxNodes(maxNodes), m_hashSize(hashSize), m_nodeCount(0)
{
    if (m_maxNodes < 1)
        m_maxNodes = 1;
    if (m_maxNodes > 65535)
        m_maxNodes = 65535;
    if (m_hashSize < 1)
        m_hashSize = 1;
    m_nodes = static_cast<dtNode*>(dtAlloc(sizeof(dtNode) * size_t(m_maxNodes)));
    m_next = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(m_maxNodes)));
    m_first = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(m_hashSize)));
    if (m_first)
        std::memset(m_first, 0xff, sizeof(uint16_t) * size_t(m_hashSize));
    if (m_next)
        std::memset(m_next, 0xff, sizeof(uint16_t) * size_t(m_maxNodes));
}

dtNodePool::~dtNodePool()
{
    dtFree(m_direct);
    dtFree(m_nodes);
    dtFree(m_next);
    dtFree(m_first);
}

void dtNodePool::clear()
{
    std::memset(m_first, 0xff, sizeof(uint16_t) * size_t(m_hashSize));
    m_nodeCount = 0;
    if (m_direct != nullptr && ++m_stamp > 0xffffu)
    {
        std::memset(m_direct, 0, sizeof(uint32_t) * size_t(m_directCapacity));
        m_stamp = 1;
    }
}

void dtNodePool::setDirectIndex(int tileSlots, int polysPerTile)
{
    uint32_t shift = 0;
    while (shift < 16 && (1u << shift) < uint32_t(polysPerTile > 0 ? polysPerTile : 1))
        ++shift;
    const bool fits = tileSlots > 0 && (uint64_t(tileSlots) << shift) <= kMaxDirectEntries;
    if (fits ? uint32_t(tileSlots) <= m_directTiles && shift == m_directShift : m_directTiles == 0)
        return;
    // A new layout: the nodes made under the old one could not all be found again.
    clear();
    m_directTiles = 0;
    if (!fits)
        return; // every reference goes through the hash
    const uint32_t entries = uint32_t(tileSlots) << shift;
    if (entries > m_directCapacity)
    {
        uint32_t* table = static_cast<uint32_t*>(dtAlloc(sizeof(uint32_t) * entries));
        if (table == nullptr)
            return;
        dtFree(m_direct);
        m_direct = table;
        m_directCapacity = entries;
    }
    std::memset(m_direct, 0, sizeof(uint32_t) * size_t(m_directCapacity));
    m_stamp = 1;
    m_directTiles = uint32_t(tileSlots);
    m_directShift = shift;
}

dtNode* dtNodePool::findNode(NavPolyRef id)
{
    if (const uint32_t* slot = directSlot(id))
    {
        if ((*slot >> 16) == m_stamp)
        {
            dtNode* node = &m_nodes[*slot & 0xffffu];
            if (node->id == id)
                return node;
            // The slot holds a polygon of a tile that was replaced meanwhile: the hash has the new one.
        }
        else
        {
            return nullptr;
        }
    }
    const uint32_t bucket = NavHashRef(id) & uint32_t(m_hashSize - 1);
    for (uint16_t i = m_first[bucket]; i != kNavNullNodeIndex; i = m_next[i])
        if (m_nodes[i].id == id)
            return &m_nodes[i];
    return nullptr;
}

dtNode* dtNodePool::getNodeGeneral(NavPolyRef id)
{
    uint32_t* slot = directSlot(id);
    if (slot != nullptr && (*slot >> 16) == m_stamp)
    {
        dtNode* node = &m_nodes[*slot & 0xffffu];
        if (node->id == id)
            return node;
        slot = nullptr; // a polygon of a replaced tile holds the slot: this one goes in the hash
    }
    const uint32_t bucket = NavHashRef(id) & uint32_t(m_hashSize - 1);
    if (slot == nullptr)
        for (uint16_t i = m_first[bucket]; i != kNavNullNodeIndex; i = m_next[i])
            if (m_nodes[i].id == id)
                return &m_nodes[i];
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
    const uint16_t i = uint16_t(m_nodeCount++);
    dtNode* node = initNode(&m_nodes[i], id);
    if (slot != nullptr)
    {
        *slot = (m_stamp << 16) | i;
    }
    else
    {
        m_next[i] = m_first[bucket];
        m_first[bucket] = i;
    }
    return node;
}

dtNodeQueue::dtNodeQueue(dtNodePool* pool)
    : m_nodes(pool->getNodes()), m_heap(nullptr), m_where(nullptr), m_capacity(pool->getMaxNodes()), m_size(0)
{
    m_heap = static_cast<Entry*>(dtAlloc(sizeof(Entry) * size_t(m_capacity + 1)));
    m_where = static_cast<uint32_t*>(dtAlloc(sizeof(uint32_t) * size_t(m_capacity)));
}

dtNodeQueue::~dtNodeQueue()
{
    dtFree(m_heap);
    dtFree(m_where);
}

void dtNodeQueue::bubbleUp(int i, Entry entry)
{
    int parent = (i - 1) / 2;
    while (i > 0 && entry.total < m_heap[parent].total)
    {
        m_heap[i] = m_heap[parent];
        m_where[m_heap[i].node] = uint32_t(i);
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = entry;
    m_where[entry.node] = uint32_t(i);
}

void dtNodeQueue::trickleDown(int i, Entry entry)
{
    int child = i * 2 + 1;
    while (child < m_size)
    {
        if (child + 1 < m_size && m_heap[child + 1].total < m_heap[child].total)
            ++child;
        m_heap[i] = m_heap[child];
        m_where[m_heap[i].node] = uint32_t(i);
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, entry);
}

dtNode* dtNodeQueue::pop()
{
    dtNode* result = &m_nodes[m_heap[0].node];
    --m_size;
    if (m_size > 0)
        trickleDown(0, m_heap[m_size]);
    return result;
}

void dtNodeQueue::push(dtNode* node, float total)
{
    if (m_size > m_capacity)
        return;
    ++m_size;
    bubbleUp(m_size - 1, Entry{total, uint32_t(node - m_nodes)});
}

void dtNodeQueue::modify(dtNode* node, float total)
{
    // Every placement records the node's place, so the node is found without a scan; the scan
    // stays for a node whose recorded place does not hold it.
    const uint32_t index = uint32_t(node - m_nodes);
    const uint32_t at = m_where[index];
    if (at < uint32_t(m_size) && m_heap[at].node == index)
    {
        bubbleUp(at, Entry{total, index});
        return;
    }
    for (int i = 0; i < m_size; ++i)
    {
        if (m_heap[i].node == index)
        {
            bubbleUp(i, Entry{total, index});
            return;
        }
    }
}
