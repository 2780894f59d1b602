/*
 * Registers the window request "SostApici", which passes a masked edit box's text through
 * typographicApostrophes and writes it back only if it differs, leaving an unchanged box alone.
 */
#include "core/TextRoutines.h"
#include "core/WindowRequests.h"
#include "core/windows/CoreWindowParts.h"
#include "platform/vb/Strings.h"
#include "platform/widgets/MaskEdBox.h"

static void typographicApostrophesIn(ui::MaskEdBox &box)
{
    const QString text = box.Text();
    const QString changed = typographicApostrophes(text);
    if (changed != text)
        box.setText(changed);
}

void declareTextRoutinesWindows()
{
    declareWindowRequest<void(ui::MaskEdBox &)>(QStringLiteral("SostApici"), typographicApostrophesIn);
}
