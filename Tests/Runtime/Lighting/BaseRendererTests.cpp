#include <gtest/gtest.h>

#include "Tests/Runtime/Lighting/LightingTestRenderer.h"
#include "Tests/Support/LogCapture.h"

TEST(BaseRenderer, NewRendererHasNoLightmapAndCastsAndReceivesShadows)
{
    LightingTestRenderer renderer;
    EXPECT_EQ(renderer.GetLightmapIndex(0), 0xFFFF);
    EXPECT_EQ(renderer.GetLightmapIndex(1), 0xFFFF);
    EXPECT_EQ(renderer.GetLightmapIndexWord(), 0xFFFFFFFFu);
    EXPECT_FALSE(renderer.IsLightmapped());
    for (int which = 0; which < 2; ++which)
    {
        const Vector4f& st = renderer.GetLightmapST(which);
        EXPECT_EQ(st.x, 1.0f);
        EXPECT_EQ(st.y, 1.0f);
        EXPECT_EQ(st.z, 0.0f);
        EXPECT_EQ(st.w, 0.0f);
    }
    EXPECT_EQ(renderer.GetCastShadows(), kShadowCastingOn);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetSortingLayerKey(), 0x80008000u);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    EXPECT_EQ(renderer.GetRendererType(), kRendererMesh);
    EXPECT_TRUE(renderer.IsTransformDirty());
}

TEST(BaseRenderer, LightmapIndexStoresRangeAndRefusesLargerValues)
{
    LogCapture log;
    LightingTestRenderer renderer;
    struct Case
    {
        int index;
        uint16_t stored;
        bool error;
    };
    const Case cases[] = {{3, 3, false}, {-1, 0xFFFF, false}, {0xFFFE, 0xFFFE, false}, {0xFFFF, 0xFFFF, false}, {70000, 0xFFFF, true}};
    for (const Case& c : cases)
    {
        renderer.SetLightmapIndexInt(5, 1);
        renderer.SetLightmapIndexInt(c.index, 1);
        EXPECT_EQ(renderer.GetLightmapIndex(1), c.stored) << c.index;
        EXPECT_EQ(log.Count("Lightmap index must be less than 65535"), c.error ? 1 : 0) << c.index;
        log.Clear();
    }
    renderer.SetLightmapIndexInt(2, 0);
    EXPECT_EQ(renderer.GetLightmapIndexWord(), 0xFFFF0002u);
    EXPECT_TRUE(renderer.IsLightmapped());
    renderer.SetLightmapST(Vector4f(2, 3, 4, 5), 1);
    EXPECT_EQ(renderer.GetLightmapST(1).z, 4.0f);
    EXPECT_EQ(renderer.GetLightmapST(0).z, 0.0f);
}

TEST(BaseRenderer, WorldBoundsRefreshOnlyWhenDirty)
{
    LightingTestRenderer renderer;
    AABB box;
    renderer.GetWorldAABB(box);
    EXPECT_EQ(renderer.updates, 1);
    renderer.MoveTo(Vector3f(4, 5, 6));
    renderer.GetWorldAABB(box);
    EXPECT_EQ(box.m_Center, Vector3f(4, 5, 6));
    EXPECT_EQ(renderer.updates, 2);
    renderer.GetWorldAABB(box);
    EXPECT_EQ(renderer.updates, 2) << "a second call does not update again";
    renderer.SetBoundsDirty();
    renderer.GetWorldAABB(box);
    EXPECT_EQ(renderer.updates, 3);
}
