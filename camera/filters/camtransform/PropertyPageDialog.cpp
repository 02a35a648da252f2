// The pages' dialogs: plain Qt widgets whose object names are the controls' ids, each change
// handed to the page's logic and what it says shown again.

#include "camera/filters/camtransform/PropertyPages.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <memory>

namespace camtransform {

namespace {

// Builds the widgets of two property pages, naming each control by its decimal id so that it can
// be found by that name. On the first page, user input goes to the page object, which keeps the
// values, and a shared refresh step reads positions and label texts back into the widgets. The
// second page lays out a grid of check boxes.
QString idName(int id)
{
    return QString::number(id);
}

} // namespace

QWidget* TwoOutProperty2::CreateDialog(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("102"));
    dialog->setWindowTitle(QString::fromLatin1(Title()));
    auto* layout = new QGridLayout(dialog);
    struct Controls {
        std::array<QSlider*, 5> sliders{};
        std::array<QLabel*, 5> labels{};
    };
    // Shared ownership keeps the pointers valid for the handlers that run after this function
    // returns, and lets refresh, created before the sliders exist, see them once they are filled
    // in.
    auto controls = std::make_shared<Controls>();
    auto& sliders = controls->sliders;
    auto& labels = controls->labels;
    auto refresh = [this, controls] {
        for (size_t i = 0; i < kTrackBars.size(); ++i) {
            // Without the blocker, setValue would emit valueChanged and send the position just
            // read back through Track.
            const QSignalBlocker quiet(controls->sliders[i]);
            controls->sliders[i]->setValue(Position(kTrackBars[i].id));
            controls->labels[i]->setText(QString::fromLatin1(LabelText(kTrackBars[i].id)));
        }
    };
    for (int input = 0; input < VideoTransformProp::kInputs; ++input) {
        auto* radio = new QRadioButton(QStringLiteral("Input%1").arg(input + 1), dialog);
        radio->setObjectName(idName(kFirstInputRadio + input));
        radio->setChecked(input == m_input);
        layout->addWidget(radio, 0, input);
        // The dialog as context ends the connection when it is destroyed, but the page captured as
        // this must outlive the dialog. The setChecked call above does not emit clicked.
        QObject::connect(radio, &QRadioButton::clicked, dialog, [this, input, refresh] {
            SelectInput(input);
            refresh();
        });
    }
    for (size_t i = 0; i < kTrackBars.size(); ++i) {
        const TrackBar& bar = kTrackBars[i];
        layout->addWidget(new QLabel(QString::fromLatin1(bar.caption), dialog), int(i) + 1, 0);
        sliders[i] = new QSlider(Qt::Horizontal, dialog);
        sliders[i]->setObjectName(idName(bar.id));
        // Set before valueChanged is connected, so a value moved by the new range does not reach
        // Track.
        sliders[i]->setRange(kTrackBarMinimum, kTrackBarMaximum);
        layout->addWidget(sliders[i], int(i) + 1, 1, 1, 2);
        labels[i] = new QLabel(dialog);
        labels[i]->setObjectName(idName(bar.label));
        layout->addWidget(labels[i], int(i) + 1, 3);
        QObject::connect(
            sliders[i], &QSlider::valueChanged, dialog, [this, id = bar.id, label = labels[i]](int value) {
                Track(id, value);
                label->setText(QString::fromLatin1(LabelText(id)));
            });
    }
    auto* defaults = new QPushButton(QStringLiteral("Default"), dialog);
    defaults->setObjectName(idName(kDefaultButton));
    // Row 0 holds the radio buttons and rows 1 to 5 the sliders.
    layout->addWidget(defaults, 6, 3);
    QObject::connect(defaults, &QPushButton::clicked, dialog, [this, refresh] {
        RestoreDefaults();
        refresh();
    });
    // Comes before the first refresh, so the controls show the page's state as Activate leaves it.
    Activate();
    refresh();
    return dialog;
}

QWidget* TwoOutProperty5::CreateDialog(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("103"));
    dialog->setWindowTitle(QString::fromLatin1(Title()));
    auto* layout = new QGridLayout(dialog);
    const char* names[] = {"Sensor1", "Sensor2", "Sensor3", "Sensor4", "Relay1", "Relay2", "Relay3"};
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(names[i]), dialog);
        box->setObjectName(idName(kFirstSensor + i));
        // The first four boxes fill row 0 and the rest start again at column 0 of row 1: i = 5
        // lands in row 1, column 1.
        layout->addWidget(box, i < 4 ? 0 : 1, i < 4 ? i : i - 4);
    }
    return dialog;
}

} // namespace camtransform
