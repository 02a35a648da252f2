#pragma once
// The configuration cache of a camera controller: what the camera last reported of its
// settings, read and written directly by the programs. The comments name the inquiry whose
// reply writes a field; the status block writes most of them at once.

#include "platform/base/WinTypes.h"

struct DocCamConfig {
    BYTE m_model = 0; // '1': bit 7 high resolution, bits 0-6 the model code
    BYTE m_stream0High = 0, m_stream0Low = 0; // 0x60 byte 1
    BYTE m_stream1High = 0; // 0x60 byte 2, high nibble
    int m_stream2 = 0; // 0x60 byte 3
    BYTE m_textGraphics = 0; // 0 text, 1 graphics
    BYTE m_intExt = 0; // 0 internal, 1 external
    BYTE m_freeze = 0;
    BYTE m_zoomType = 0; // 0 digital
    BYTE m_zoomLinear = 0; // 0 linear
    BYTE m_wbMode = 0; // 0 automatic
    BYTE m_exposureMode = 0; // 0 automatic, up to 3
    BYTE m_flicker = 0;
    int m_exposureManual = 0;
    BYTE m_normal = 0;
    BYTE m_mirror = 0;
    BYTE m_rotate = 0; // 0 to 3
    BYTE m_effect = 0; // 0 colour, 1 black and white, 2 negative
    BYTE m_flagA = 0, m_flagB = 0, m_flagC = 0, m_flagD = 0, m_flagE = 0;
    // 1 while the frame the status came with is the camera's high-resolution still (the
    // frame flags of an extended block, byte 17 bit 5).
    BYTE m_nHNext3MImg = 0;
    BYTE m_ext30 = 0, m_ext31 = 0, m_ext32 = 0, m_ext33 = 0, m_ext34 = 0, m_ext35 = 0;
    BYTE m_ext36 = 0; // the preview mode the camera reports
    BYTE m_version = 0; // protocol version ('P'), 0 below 27
    BYTE m_ext39 = 0, m_ext37 = 0, m_ext38 = 0;
    int m_zoomSize = 0; // percent
    int m_zoomOpticalInt = 0, m_zoomOpticalFrac = 0;
    int m_panH = 0, m_panV = 0; // digital-zoom window, signed
    int m_extWord18 = 0, m_extWord20 = 0, m_extWord22 = 0, m_extWord24 = 0;
    int m_sensorH = 0, m_sensorV = 0;
    int m_extWord26 = 0, m_extWord28 = 0;
    int m_brightness = 0;
    int m_brightnessMin = 0, m_brightnessMax = 0;
    int m_contrastMin = 0, m_contrastMax = 0;
    int m_contrast = 0;
    int m_wbRed = 0, m_wbBlue = 0;
    BYTE m_wbMeasure = 0; // 0 done
    BYTE m_power = 0; // 0 on
    BYTE m_adaptMotion = 0;
    BYTE m_videoSetting = 0; // 'O'
    BYTE m_modelFamily = 0; // 1 for model codes 0x6A to 0x6C
    // The programs' own image enhancement; the library never reads these.
    int m_enhanceEnabled = 0;
    float m_enhanceBrightness = 0;
    float m_enhanceContrast = 0;

    // Clears every field and sets the defaults of a camera not yet asked.
    void ResetConfig()
    {
        *this = DocCamConfig{};
        m_zoomSize = 100;
        m_zoomOpticalInt = 1;
        m_zoomOpticalFrac = 0;
        m_videoSetting = 9;
    }
};
