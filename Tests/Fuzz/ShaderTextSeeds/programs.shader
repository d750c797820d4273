Shader "Programs" { SubShader { Pass {
  Program "vp" {
    SubProgram "gles3 " {
      Keywords { "FOG_LINEAR" "_EMISSION" }
      Bind "vertex" Vertex
      Bind "texcoord" TexCoord0
      Vector 0 [_Global]
      Float 1 [_F]
      Matrix 2 [_M] 3
      ConstBuffer "$Globals" 64
      Vector 0 [_InBuffer] 2
      MatrixHalf 16 [_MH]
      ScalarInt 80 [_I]
      BindCB "$Globals" 1
      SetTexture 0 [_MainTex] 2D 3
      SetTexture [_Other] Cube
      SetBuffer 2 [_Buf]
#line 40
      "#version 300 es
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }"
    }
    SubProgram "d3d11 " { "dx" }
  }
  Program "fp" {
    SubProgram "gles3 " { "#version 300 es
precision mediump float; out vec4 c; void main() { c = vec4(1.0); }" }
  }
} } }
