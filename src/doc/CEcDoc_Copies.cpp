// The two parameter-block copies with their data arrays.
#include "doc/CEcDoc.h"
#include "doc/DataArray.h"
#include "doc/Globals.h"

void CEcDoc::CopySetupToData()
{
    m_iOwnIntervalKept = 0;
    CopyParamBlock(m_data, m_setup);
    // The setup side of these three lives outside the setup block.
    m_data.m_strText10 = g_strText10;
    m_data.m_iIrCompOff = m_iIrCompOff;
    m_data.m_iOption18 = g_iOption18;
    CopyDataArray(m_pDispX, m_iDataLength, m_pRawX, m_iDataLength);
    CopyDataArray(m_pDispY, m_iDataLength, m_pRawY, m_iDataLength);
}

void CEcDoc::CopyDataToSetup()
{
    m_iOwnIntervalKept = 0;
    CopyParamBlock(m_setup, m_data);
    g_strText10 = m_data.m_strText10;
    m_iIrCompOff = m_data.m_iIrCompOff;
    g_iOption18 = m_data.m_iOption18;
    CopyDataArray(m_pRawX, m_iDataLength, m_pDispX, m_iDataLength);
    CopyDataArray(m_pRawY, m_iDataLength, m_pDispY, m_iDataLength);
}
