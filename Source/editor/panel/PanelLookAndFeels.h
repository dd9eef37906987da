#pragma once

#include "editor/look/Scheme.h"
#include "editor/look/SkeuomorphicSkin.h"

namespace tinplate
{

/** Skin pointer shared by the panel's own look-and-feels; null until the panel sets it. */
class SkinUser
{
public:
    void setSkin (std::shared_ptr<FR::SkeuomorphicSkin> newSkin) noexcept { skin = std::move (newSkin); }
    FR::SkeuomorphicSkin* getSkin() const noexcept { return skin.get(); }

private:
    std::shared_ptr<FR::SkeuomorphicSkin> skin;
};

/** "<" and ">" buttons drawn as chevrons, or arrow images on a skin. */
class ArrowButtonLookAndFeel : public juce::LookAndFeel_V4, public FR::SchemeHolder, public SkinUser
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

/** The settings button: a gear, or "Back" while the settings view is open. */
class GearButtonLookAndFeel : public juce::LookAndFeel_V4, public FR::SchemeHolder, public SkinUser
{
public:
    bool labelMode = false;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** The gear outline with its hole, for a button of this size. */
    static juce::Path gearPath (juce::Rectangle<float> bounds);

    /** "Back", what the button reads while the settings page is open, and the width it needs for it. */
    static juce::Font labelFont();
    static int labelModeWidth();
};

/** Every knob of the panel: flat dot knobs, or image knobs on a skin, with modulation rings. */
class FlatDotLookAndFeel : public juce::LookAndFeel_V4, public FR::SchemeHolder, public SkinUser
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;

private:
    void drawImageKnob (juce::Graphics&, juce::Rectangle<float>, float position, float live, float start, float end,
                        juce::Slider&);
    void drawFlatKnob (juce::Graphics&, juce::Rectangle<float>, float position, float live, float start, float end,
                       juce::Slider&);
};

/** Combo boxes without an arrow (Bars, Div, the modulator target on flat schemes). */
class NoArrowComboLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};

/** Rounded combo boxes with a chevron (mode selector, preset list); the text makes room for a mark between it
    and the chevron when the box carries FR::key::editedMark. */
class RoundedComboLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};

/** The panel's own look-and-feels, shared by its sections. The panel holds them ahead of its sections, so they
    outlive every control that uses them. */
struct PanelLooks
{
    ArrowButtonLookAndFeel arrows;
    GearButtonLookAndFeel gear;
    FlatDotLookAndFeel flatDot;
    NoArrowComboLookAndFeel noArrowCombo;
    RoundedComboLookAndFeel roundedCombo;

    void setSkin (const std::shared_ptr<FR::SkeuomorphicSkin>&);
    /** Colours every look from the scheme; the chevrons and the gear in the button text colour, which stays flat
        while the skin has no images. */
    void applyScheme (const FR::Scheme&, FR::SkeuomorphicSkin*);
};

} // namespace tinplate
