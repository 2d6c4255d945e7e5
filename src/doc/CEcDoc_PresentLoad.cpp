// The minimal loader of the presentation tools: the container's fields copied into the data
// block by their member names, its arrays into the document's.
#include "doc/CEcDoc_PresentLoad.h"

#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/DataArray.h"

#include <algorithm>
#include <cstring>
#include <memory>

int LoadDataFileForPresentation(CEcDoc& doc, const std::string& path)
{
    if (!doc.HasDataArrays())
        return 0;
    auto file = std::make_unique<CExpData>(doc.GetDataLength());
    if (!file->DataLength())
        return 0;
    file->m_strPathName = path;
    if (!file->ReadFile())
        return 0;

    CParamBlock& data = doc.m_data;
    for (const ParamField& to : ParamBlockFields()) {
        if (to.presence == ParamPresence::SetupOnly)
            continue;
        const ExpDataField* from = CExpData::FindField(to.name);
        if (!from)
            continue;
        const int count = std::min(to.count, from->count);
        if (to.kind == ParamKind::Int && from->kind == ExpDataField::Int)
            std::copy(from->Ints(*file), from->Ints(*file) + count, to.Ints(data));
        else if (to.kind == ParamKind::Float && from->kind == ExpDataField::Float)
            std::copy(from->Floats(*file), from->Floats(*file) + count, to.Floats(data));
        else if (to.kind == ParamKind::String && from->kind == ExpDataField::String)
            std::copy(from->Strings(*file), from->Strings(*file) + count, to.Strings(data));
    }

    const int length = doc.GetDataLength();
    CopyDataArray(doc.m_pDispX, length, file->m_pX, file->DataLength());
    CopyDataArray(doc.m_pDispY, length, file->m_pY, file->DataLength());
    CopyDataArray(doc.m_pDisp3, length, file->m_pZ, file->DataLength());
    // The third column and the charge-discharge states belong to the present data as well.
    CopyDataArray(doc.m_pRaw3, length, file->m_pZ, file->DataLength());
    CopyDataArray(doc.m_pPointState, length, file->m_pW, file->DataLength());
    doc.CopyDataToSetup();
    return 1;
}
