#pragma once
// Mouse drags on a slider's thumb, made as a user makes them.

#include <QPoint>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <cstdlib>

#include "kit/Handler.h"

namespace testing_support {

// The centre of the slider's thumb, in the slider's coordinates.
inline QPoint ThumbCentre(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.subControls = QStyle::SC_SliderHandle;
    option.state |= QStyle::State_Horizontal;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Drags the thumb `dx` pixels (left when negative) in small moves, then
// delivers what the drag posted.
inline void DragThumb(QSlider *slider, int dx)
{
    QPoint at = ThumbCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    const int step = dx > 0 ? 4 : -4;
    for (int moved = 0; std::abs(moved) < std::abs(dx); moved += step) {
        at.rx() += step;
        QTest::mouseMove(slider, at);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    kit::DrainMessages();
}

}  // namespace testing_support
