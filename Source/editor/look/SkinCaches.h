#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>
#include <vector>

namespace tinplate
{
namespace FR
{
/** Downsized images by key, bounded: when full, the cache is emptied before the new entry goes in,
    so continuous resizing never grows it past its capacity. */
template <typename Key>
class SizeCache
{
public:
    explicit SizeCache (size_t capacityToUse) : capacity (capacityToUse) {}

    /** The cached image for the key, made by `make` on a miss. */
    template <typename Make>
    juce::Image get (const Key& key, Make&& make)
    {
        if (auto found = entries.find (key); found != entries.end())
            return found->second;
        if (entries.size() >= capacity)
            entries.clear();
        auto image = make();
        entries.emplace (key, image);
        return image;
    }

    size_t size() const noexcept { return entries.size(); }
    const std::map<Key, juce::Image>& contents() const noexcept { return entries; }

private:
    size_t capacity;
    std::map<Key, juce::Image> entries;
};

/** The two most recently used renderings of one faceplate, oldest first. */
class FaceplateCache
{
public:
    template <typename Render>
    juce::Image get (int width, int height, Render&& render)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
        {
            if (it->width == width && it->height == height)
            {
                auto entry = *it;
                entries.erase (it);
                entries.push_back (entry);
                return entry.image;
            }
        }
        if (entries.size() >= 2)
            entries.erase (entries.begin());
        entries.push_back ({ width, height, render() });
        ++renders;
        return entries.back().image;
    }

    struct Entry
    {
        int width, height;
        juce::Image image;
    };

    const std::vector<Entry>& contents() const noexcept { return entries; }
    int renderCount() const noexcept { return renders; }

private:
    std::vector<Entry> entries;
    int renders = 0;
};

} // namespace FR
} // namespace tinplate
