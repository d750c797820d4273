// state commands
Shader "State" { SubShader { Pass {
    Name "forwardBase"
    Tags { "LightMode" = "ForwardBase" }
    Blend SrcAlpha OneMinusSrcAlpha, One Zero
    BlendOp Min, [_AOp]
    ColorMask RGB
    ZTest [_ZT] Offset -1, [_Units]
    AlphaTest Greater 0.5
    AlphaToMask On
    Lighting On SeparateSpecular Off
    Color (1, 0.5, [_C])
    Material { Diffuse [_Diff] Shininess 0.7 }
    Fog { Color (0,0,1) Mode Exp2 Density 0.1 Range 2, [_FogEnd] }
    Stencil { Ref [_Ref] ReadMask 7 Comp Equal Pass Replace ZFailBack IncrWrap CompFront Less }
    ColorMaterial AmbientAndDiffuse
    BindChannels { Bind "Vertex", vertex Bind "normal", normal Bind "texcoord1", texcoord0 }
    GpuProgramID 42
    SetTexture [_MainTex] { constantColor (1,0,0,1) combine texture * primary double, texture alpha + previous }
    SetTexture [_Other] { combine previous lerp(texture) constant matrix [zorvo_LightmapMatrix] }
  }
  UsePass "Other/SHADOWCASTER"
  GrabPass { "_Grab" Name "grab" Tags { "A" = "B" } }
} Fallback Off }
/* nested /* comment */ */
#warning a warning
