// Writes the tractor and semi-trailer case of the end-to-end checks: a
// tractor (CAD colour 3) pulling a semi-trailer (colour 0, so its layer shows
// the fallback 7) that carries one load (colour 5). The road comes from the
// checks' road text.
#include <cstdio>
#include <memory>

#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_semitrailer_case OUT.vtl\n");
        return 2;
    }
    CLocusManeger m;
    m.CreateMembers(true);
    CCenterBone& tractor = *m.m_pCar;
    tractor.SetWheelbase(3.5);
    tractor.m_nCadColor = 3;
    tractor.m_ptCouplingOffset = CDPoint(0.0, 0.4); // fifth wheel just ahead of the rear axle
    tractor.m_pOutBone->m_dFrontOverhang = 1.4;
    tractor.m_pOutBone->m_dRearOverhang = 1.0;
    tractor.m_pOutBone->m_dTrack = 2.0;
    tractor.m_pOutBone->m_dLeftOverhang = tractor.m_pOutBone->m_dRightOverhang = 0.25;
    CCenterBone* trailer = tractor.AddTrailer(8.0);
    if (!trailer) return 1;
    trailer->m_nCadColor = 0;
    trailer->m_pOutBone->m_dFrontOverhang = 1.2;
    trailer->m_pOutBone->m_dRearOverhang = 2.0;
    trailer->m_pOutBone->m_dTrack = 2.0;
    trailer->m_pOutBone->m_dLeftOverhang = trailer->m_pOutBone->m_dRightOverhang = 0.25;
    CLuggage* load = trailer->AddLuggage();
    load->m_ptSize = CDPoint(2.0, 6.0);
    load->m_nCadColor = 5;
    tractor.RebuildOutlines();
    return SaveDocument(m, argv[1]) ? 0 : 1;
}
