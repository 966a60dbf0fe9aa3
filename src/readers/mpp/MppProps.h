#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A Props stream of a project file: numbered items, each a key and its bytes.
class MppProps {
public:
    // How an item's header gives its size: Project 2000 on store it first; Project 98 in the
    // header's first or third word, as the key says.
    enum class ItemHeader { Mpp9On, Mpp8 };

    MppProps() = default;
    // Reads every item the stream holds; a stream that ends inside an item keeps the items
    // before it.
    explicit MppProps(std::vector<std::uint8_t> stream, ItemHeader header = ItemHeader::Mpp9On);

    bool has(std::uint32_t key) const { return m_items.contains(key); }
    // The item's bytes; empty when absent.
    std::vector<std::uint8_t> bytes(std::uint32_t key) const;
    std::optional<std::uint32_t> u8(std::uint32_t key) const;
    std::optional<std::uint32_t> u16(std::uint32_t key) const;
    std::optional<std::uint32_t> u32(std::uint32_t key) const;
    // A NUL-terminated UTF-16LE string, as UTF-8; empty when absent.
    std::string text(std::uint32_t key) const;

private:
    struct Item {
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    const Item* item(std::uint32_t key) const;

    std::vector<std::uint8_t> m_stream;
    std::map<std::uint32_t, Item> m_items;
};
