#pragma once

#include "editor/look/Scheme.h"
#include "editor/look/SkeuomorphicSkin.h"

namespace tinplate
{

/** The editor's look-and-feel: 14 px text everywhere and skinned button plates. */
class PluginLookAndFeel : public juce::LookAndFeel_V4, public FR::SchemeHolder
{
public:
    PluginLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;

    FR::SkeuomorphicSkin* skin() const noexcept { return sharedSkin.get(); }

    /** Where a Steel plate's text goes: 6 pixels in from each side (1 top, 3 bottom), less at the sides of a
        plate too narrow for its text, such as a stepper's "+", so the text is never cut to an ellipsis. */
    static juce::Rectangle<int> steelTextArea (juce::Rectangle<int> bounds, float textWidth) noexcept;

private:
    std::shared_ptr<FR::SkeuomorphicSkin> sharedSkin;
};

namespace FR
{
/** True when the skin exists and carries its images, so the skinned branches have something to draw. */
bool skinReady (SkeuomorphicSkin* skin);

/** Button text colour: ink on the skinned plates, colour 7 wherever buttons are drawn flat (every flat
    scheme, and the skinned schemes while the build carries no skin images). */
juce::Colour buttonTextColour (const Scheme&, SkeuomorphicSkin*);

/** Steel art image for the button when one is set and present; the plate otherwise when skinned. */
bool drawSkinnedButtonBackground (juce::Graphics&, juce::Button&, const Scheme&, SkeuomorphicSkin*, bool highlighted,
                                  bool down);
} // namespace FR

} // namespace tinplate
