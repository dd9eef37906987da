#pragma once

#include "editor/look/Scheme.h"

#include <functional>
#include <memory>
#include <vector>

namespace tinplate
{

/** A modal dialog drawn inside the panel: title, message, optional link, text fields and buttons. */
class InlineDialog : public juce::Component
{
public:
    InlineDialog (const FR::Scheme& scheme, juce::String title, juce::String message);
    ~InlineDialog() override;

    void addField (const juce::String& key, const juce::String& labelText, const juce::String& initialText);
    juce::String fieldText (const juce::String& key) const;
    void addButton (const juce::String& text, int id);
    void setButtonTextColour (int id, juce::Colour colour);
    /** A body colour of its own (a red Delete): the button is drawn flat in it on every scheme, since a
        skinned scheme's plate would hide the colour. */
    void setButtonColour (int id, juce::Colour colour);
    void setMessageBold (bool shouldBeBold);
    void setPreferredWidth (int width);
    void addLink (const juce::String& text, const juce::URL& address);

    /** A button's id, or 0 when dismissed (Escape or a click outside the box). */
    std::function<void (int code, InlineDialog&)> onResult;

    juce::Rectangle<int> boxBounds() const noexcept { return box; }

    /** Box width for a preferred width, a button count and the parent's width. */
    static int boxWidth (int preferredWidth, int buttonCount, int parentWidth) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    struct Field
    {
        juce::String key;
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::TextEditor> editor;
    };
    struct Button
    {
        int id;
        std::unique_ptr<juce::TextButton> button;
    };

    juce::TextLayout messageLayout (float width) const;
    int messageHeight (float width) const;
    void report (int code);

    /** Flat JUCE buttons in their own colour, with the panel's 14-pixel text. */
    struct OwnColourLook : juce::LookAndFeel_V4
    {
        juce::Font getTextButtonFont (juce::TextButton&, int) override { return FR::makeFont (14.0f); }
    };

    const FR::Scheme scheme;
    const juce::String title, message;
    OwnColourLook ownColourLook; // outlives the buttons that use it
    std::vector<Field> fields;
    std::vector<Button> buttons;
    std::unique_ptr<juce::HyperlinkButton> link;
    juce::Rectangle<int> box;
    int preferredWidth = 340;
    bool messageBold = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineDialog)
};

} // namespace tinplate
