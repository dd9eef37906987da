/*
 * Shows a modal box centred inside its parent, and the dialog itself covers the parent's whole
 * area so that clicks outside the box still reach it. The title and the wrapped message are
 * painted directly. The link, the labelled text fields and the buttons are child components placed
 * by resized, which every add or set call runs again. Every outcome (a button click, Return,
 * Escape or a click outside the box) goes through report, which passes a code and the dialog to
 * onResult, and the handler can read the typed text back with fieldText.
 */
#include "editor/widgets/InlineDialog.h"

#include "editor/look/PluginLookAndFeel.h"

namespace tinplate
{

InlineDialog::InlineDialog (const FR::Scheme& s, juce::String t, juce::String m)
    : scheme (s), title (std::move (t)), message (std::move (m))
{
    setWantsKeyboardFocus (true);
    // Intercepting clicks on the dialog itself lets mouseDown see presses outside the box and
    // dismiss with 0.
    setInterceptsMouseClicks (true, true);
}

InlineDialog::~InlineDialog()
{
    // Each button is detached from ownColourLook before the members are destroyed, so no button is
    // left pointing at the look.
    for (auto& b : buttons)
        b.button->setLookAndFeel (nullptr);
}

void InlineDialog::addField (const juce::String& key, const juce::String& labelText, const juce::String& initialText)
{
    // The unique_ptrs keep each label and editor at a fixed address when the fields vector grows
    // and moves its elements.
    Field f { key, std::make_unique<juce::Label> (key, labelText), std::make_unique<juce::TextEditor> (key) };
    f.label->setColour (juce::Label::textColourId, scheme.colour (7).withAlpha (0.85f));
    f.label->setFont (FR::makeFont (14.0f));
    auto& ed = *f.editor;
    ed.setColour (juce::TextEditor::backgroundColourId, scheme.colour (4));
    ed.setColour (juce::TextEditor::textColourId, scheme.colour (7));
    ed.setColour (juce::TextEditor::outlineColourId, scheme.colour (5));
    ed.setColour (juce::TextEditor::focusedOutlineColourId, scheme.colour (5));
    ed.setColour (juce::CaretComponent::caretColourId, scheme.colour (7));
    ed.setTitle (labelText); // screen readers name the field by its label
    ed.setText (initialText, true);
    // Return inside a field acts like the first button added; it does nothing while there are no
    // buttons.
    ed.onReturnKey = [this] {
        if (! buttons.empty())
            report (buttons.front().id);
    };
    addAndMakeVisible (*f.label);
    addAndMakeVisible (ed);
    // resized also gives keyboard focus to the first field once the dialog is showing.
    fields.push_back (std::move (f));
    resized();
}

juce::String InlineDialog::fieldText (const juce::String& key) const
{
    // The first field with a matching key wins; an unknown key gives an empty string.
    for (const auto& f : fields)
        if (f.key == key)
            return f.editor->getText();
    return {};
}

void InlineDialog::addButton (const juce::String& text, int id)
{
    auto b = std::make_unique<juce::TextButton> (text);
    b->setColour (juce::TextButton::buttonColourId, scheme.colour (4));
    const auto textColour = FR::buttonTextColour (scheme, FR::SkeuomorphicSkin::acquire().get());
    b->setColour (juce::TextButton::textColourOffId, textColour);
    b->setColour (juce::TextButton::textColourOnId, textColour);
    // Clicking a button then leaves keyboard focus where it was.
    b->setWantsKeyboardFocus (false);
    b->onClick = [this, id] { report (id); };
    addAndMakeVisible (*b);
    buttons.push_back ({ id, std::move (b) });
    resized();
}

void InlineDialog::setButtonTextColour (int id, juce::Colour colour)
{
    // Every button added with this id is recoloured; an unknown id changes nothing.
    for (auto& b : buttons)
        if (b.id == id)
        {
            b.button->setColour (juce::TextButton::textColourOffId, colour);
            b.button->setColour (juce::TextButton::textColourOnId, colour);
        }
}

void InlineDialog::setButtonColour (int id, juce::Colour colour)
{
    for (auto& b : buttons)
        if (b.id == id)
        {
            b.button->setColour (juce::TextButton::buttonColourId, colour);
            b.button->setColour (juce::TextButton::buttonOnColourId, colour);
            // The button stops using the panel's look and is drawn by OwnColourLook in the colours
            // just set.
            b.button->setLookAndFeel (&ownColourLook);
        }
}

void InlineDialog::setMessageBold (bool shouldBeBold)
{
    messageBold = shouldBeBold;
    // The message's height depends on its font, so the box is measured again.
    resized();
    repaint();
}

void InlineDialog::setPreferredWidth (int width)
{
    preferredWidth = width;
    resized();
    repaint();
}

void InlineDialog::addLink (const juce::String& text, const juce::URL& address)
{
    // A second call replaces the earlier link.
    link = std::make_unique<juce::HyperlinkButton> (text, address);
    link->setColour (juce::HyperlinkButton::textColourId, scheme.colour (6));
    link->setFont (FR::makeFont (14.0f), false, juce::Justification::centredLeft);
    addAndMakeVisible (*link);
    resized();
}

int InlineDialog::boxWidth (int preferred, int buttonCount, int parentWidth) noexcept
{
    // Each button takes 90 pixels plus 22 of margin, and the parent's width less 32 caps the
    // result. For example, preferred 340 with 3 buttons gives max (340, 292) = 340, and a
    // 300-pixel parent cuts that to 268. A parent 32 pixels wide or narrower leaves the width
    // uncapped.
    int w = juce::jmax (preferred, 90 * buttonCount + 22);
    if (parentWidth > 32)
        w = juce::jmin (w, parentWidth - 32);
    return w;
}

juce::TextLayout InlineDialog::messageLayout (float width) const
{
    juce::AttributedString text;
    text.append (message, FR::makeFont (14.0f, messageBold ? juce::Font::bold : juce::Font::plain),
                 scheme.colour (7).withAlpha (0.85f));
    text.setJustification (juce::Justification::topLeft);
    juce::TextLayout layout;
    // The layout width is kept at 1 or more, so a box narrower than its 32-pixel padding still
    // lays out.
    layout.createLayout (text, juce::jmax (1.0f, width));
    return layout;
}

int InlineDialog::messageHeight (float width) const
{
    // The +1 makes up for the cast dropping the fraction, and 18 is the floor even for a one-line
    // message.
    return juce::jmax (18, (int) messageLayout (width).getHeight() + 1);
}

void InlineDialog::resized()
{
    const int W = getWidth();
    const int width = boxWidth (preferredWidth, (int) buttons.size(), W);
    const int inner = width - 32;
    const int msgH = message.isNotEmpty() ? messageHeight ((float) inner) : 0;

    int a = 0;
    if (message.isNotEmpty())
        a = msgH + 78 - (link == nullptr ? 26 : 0) + (fields.empty() ? 10 : 0);
    else
        a = link != nullptr ? 72 : 46;
    a += 52 * (int) fields.size();
    const int height = a + 44;

    const bool keyboardRoom = screenClass() != ScreenClass::desktop && ! fields.empty();
    // Off the desktop with fields present, the box sits a quarter of the spare height down instead
    // of half.
    box = { (W - width) / 2, (getHeight() - height) / (keyboardRoom ? 4 : 2), width, height };

    const int x0 = box.getX() + 16;
    // Below the title (box top + 16, 30 high) and the message, which starts at +46. This must
    // match the offsets that paint uses.
    int y = box.getY() + (message.isNotEmpty() ? msgH + 52 : 46);
    if (link != nullptr)
    {
        link->setBounds (x0, y, inner, 20);
        y += 26;
    }
    for (auto& f : fields)
    {
        f.label->setBounds (x0, y, inner, 18);
        f.editor->setBounds (x0, y + 18, inner, 28);
        y += 52;
    }
    // Buttons are right-aligned, each 80 wide with a 10-pixel gap: two buttons span 170 pixels
    // ending 16 inside the right edge.
    int bx = box.getRight() - 16 - (90 * (int) buttons.size() - 10);
    for (auto& b : buttons)
    {
        b.button->setBounds (bx, box.getBottom() - 44, 80, 28);
        bx += 90;
    }
    // This runs on every layout, so each add call and each resize pulls focus back to the first
    // field.
    if (! fields.empty() && isShowing())
        fields.front().editor->grabKeyboardFocus();
}

void InlineDialog::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void InlineDialog::paint (juce::Graphics& g)
{
    const auto r = box.toFloat();
    g.setColour (scheme.colour (1));
    g.fillRoundedRectangle (r, 8.0f);
    g.setColour (scheme.colour (2));
    g.drawRoundedRectangle (r, 8.0f, 1.5f);

    const int x0 = box.getX() + 16;
    const int inner = box.getWidth() - 32;
    g.setColour (scheme.colour (7));
    g.setFont (FR::makeFont (17.0f, juce::Font::bold));
    g.drawFittedText (title, x0, box.getY() + 16, inner, 30, juce::Justification::centredLeft, 1);

    if (message.isNotEmpty())
        messageLayout ((float) inner)
            .draw (g, juce::Rectangle<float> ((float) x0, (float) box.getY() + 46, (float) inner,
                                              (float) messageHeight ((float) inner)));
}

void InlineDialog::report (int code)
{
    // With no handler set, buttons, keys and outside clicks do nothing.
    if (onResult)
        onResult (code, *this);
}

void InlineDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! box.contains (e.getEventRelativeTo (this).getPosition()))
        report (0);
}

bool InlineDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        report (0);
        return true;
    }
    // The key is consumed only when there is a button and a handler to receive it; otherwise it
    // passes on to the parent.
    if (key == juce::KeyPress::returnKey && ! buttons.empty() && onResult)
    {
        report (buttons.front().id);
        return true;
    }
    return false;
}

} // namespace tinplate
