Shader "Props/All" {
  Properties {
    [HDR] [sRGB] [MyAttr] _Color ("Main Color", Color) = (1, 0.5, 0.25)
    _Vec ("Vec", Vector) = (1, 2, 3, 4)
    _FVec ("FVec", Float) = (5, 6, 7, 8)
    [HideInInspector] _F ("F", Float) = 0.5
    _I ("I", Int) = 3
    _R ("R", Range(0, 10)) = 2
    _MainTex ("Base", 2D) = "white" { TexGen SphereMap Matrix [_M] LightmapMode }
    _Cube ("Cube", Cube) = "" {}
  }
  Category {
    Cull Off
    SubShader { Tags { "Queue" = "Transparent" } LOD 200 Pass { } Pass { Cull Back } }
    SubShader { ZWrite Off Pass { } }
  }
  Fallback "Diffuse", 2
  Dependency "BaseMap" = "Base/Shader"
  CustomEditor "MyEditor"
}
